/*
 * Ranks two rows by casting both to one model type after another until a pair fits, then comparing
 * what that type is ordered by. A pair of mixed types, or a roster without a student, fits no
 * branch and is ranked by its description text, where letter case counts.
 */
#include "TreeSortRules.h"

#include "Grade.h"
#include "Instructor.h"
#include "PeClass.h"
#include "Roster.h"
#include "Student.h"
#include "TreeModelAccess.h"

namespace {

int sign(int comparison)
{
    return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
}

int compareNames(const QString& a, const QString& b)
{
    return sign(QString::compare(a, b, Qt::CaseInsensitive));
}

} // namespace

int TreeSortRules::compare(const ModelObjectPtr& a, const ModelObjectPtr& b, const Mode& mode)
{
    using namespace TreeModelAccess;
    if (auto ia = asInstructor(a), ib = asInstructor(b); ia && ib)
        return compareNames(ia->instructorName(), ib->instructorName());
    if (auto ga = asGrade(a), gb = asGrade(b); ga && gb)
        return compareNames(ga->gradeName(), gb->gradeName());
    if (auto ca = asPeClass(a), cb = asPeClass(b); ca && cb)
        return compareNames(ca->peClassName(), cb->peClassName());
    if (auto ra = asRoster(a), rb = asRoster(b); ra && rb && ra->student() && rb->student()) {
        if (mode.byReadingState) {
            const qint64 ha = ra->sortHelper();
            const qint64 hb = rb->sortHelper();
            // Compared rather than subtracted, since a qint64 difference could overflow or be cut
            // short as an int; 7 against 3 gives -1.
            return ha > hb ? -1 : (ha < hb ? 1 : 0);
        }
        const StudentPtr sa = ra->student();
        const StudentPtr sb = rb->student();
        const int first = compareNames(sa->firstName(), sb->firstName());
        const int last = compareNames(sa->lastName(), sb->lastName());
        // With order 1, Ann Baker and Bob Baker tie on the last name, so the first name decides
        // and gives -1.
        if (mode.treeSortOrder != 0)
            return last != 0 ? last : first;
        return first != 0 ? first : last;
    }
    return sign(QString::compare(descriptionOf(a), descriptionOf(b)));
}
