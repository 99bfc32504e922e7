/*
 * Walks both texts side by side, comparing digit runs as whole numbers and other characters one at
 * a time by folded case. The first difference decides; if there is none, the shorter text and then
 * the exact spelling do.
 */
#include "NaturalSortString.h"

int NaturalSortString::compare(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QChar ca = a.at(i);
        const QChar cb = b.at(j);
        if (ca.isDigit() && cb.isDigit()) {
            // Leading zeros do not count toward the value; a longer run of significant digits is larger.
            qsizetype si = i;
            while (si < a.size() && a.at(si) == u'0')
                ++si;
            qsizetype sj = j;
            while (sj < b.size() && b.at(sj) == u'0')
                ++sj;
            qsizetype ei = si;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            qsizetype ej = sj;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // "9" against "10" is 1 digit against 2, so 9 comes first. Nothing is converted to an
            // integer, so long runs cannot overflow.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k) {
                const int da = a.at(si + k).digitValue();
                const int db = b.at(sj + k).digitValue();
                if (da != db)
                    return da < db ? -1 : 1;
            }
            // Equal values such as "007" and "7" skip their whole runs, although these differ in
            // length.
            i = ei;
            j = ej;
            continue;
        }
        const QString fa = QString(ca).toCaseFolded();
        const QString fb = QString(cb).toCaseFolded();
        if (fa != fb)
            return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    // Breaks ties such as "007" and "7", so 0 comes back only for identical texts, in step with
    // operator==.
    return QString::compare(a, b);
}
