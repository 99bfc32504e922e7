/*
 * Keeps one date within a fixed range and shows it as locale text in a spin box where any text may
 * be typed. Typed text is read when editing ends, on Return or before an arrow step: a date in
 * range is stored, anything else is put back to the stored date and marked in colour. Setting,
 * typing and stepping meet in one change routine that clears the mark, redraws and signals a real
 * change. The text last shown is remembered, and comparing against it tells whether the user has
 * typed.
 */
#include "DateField.h"

#include "DateText.h"
#include "Strings.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace {

// The spans of the digit runs of a text, in order.
QList<std::pair<int, int>> digitRuns(const QString& text)
{
    // Ends are exclusive: "28.12.2000" gives {0,2}, {3,5} and {6,10}.
    QList<std::pair<int, int>> runs;
    for (int i = 0; i < text.size();) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < text.size() && text.at(i).isDigit())
            ++i;
        runs.append({start, i});
    }
    return runs;
}

} // namespace

DateField::DateField(QWidget* parent) : QAbstractSpinBox(parent), m_date(2000, 1, 1)
{
    showDate();
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { takeTypedText(); });
    // The part the arrows move follows the cursor the user places, not the one a new text leaves.
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, [this](int, int cursor) {
        if (!m_showing)
            m_part = partAt(cursor);
    });
}

QDate DateField::minimumDate()
{
    return QDate(1752, 9, 14);
}

QDate DateField::maximumDate()
{
    return QDate(9999, 12, 31);
}

void DateField::setDate(const QDate& date)
{
    // An unusable date is ignored, not clamped, and an existing mark stays.
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        return;
    changeDate(date);
}

void DateField::changeDate(const QDate& date)
{
    // The mark goes even when the date is unchanged, since retyping the stored date also settles a
    // refusal.
    clearMark();
    const bool changed = date != m_date;
    m_date = date;
    showDate();
    if (changed)
        emit dateChanged(m_date);
}

void DateField::showDate()
{
    // Setting the text moves the cursor; the flag keeps that from changing the part the arrows
    // move.
    m_showing = true;
    m_shownText = DateText::format(m_date, locale());
    if (lineEdit()->text() != m_shownText)
        lineEdit()->setText(m_shownText);
    m_showing = false;
}

bool DateField::takeTypedText()
{
    const QString typed = lineEdit()->text();
    // Untouched text is not parsed again, so a mark set on Return survives the later end of
    // editing.
    if (typed == m_shownText)
        return true;
    const std::optional<QDate> date = DateText::parse(typed, locale());
    if (!date || *date < minimumDate() || *date > maximumDate()) {
        refuse(typed);
        return false;
    }
    changeDate(*date);
    return true;
}

void DateField::refuse(const QString& typed)
{
    m_refusedText = typed;
    // Restoring the text first makes m_shownText, used in the tooltip, the date that still holds.
    showDate();
    QPalette marked = lineEdit()->palette();
    marked.setColor(QPalette::Base, QColor(0xff, 0xdc, 0xdc));
    marked.setColor(QPalette::Text, QColor(0x8b, 0x00, 0x00));
    lineEdit()->setPalette(marked);
    // Both texts go into one arg() call, so a "%2" typed by the user is not taken for a
    // placeholder.
    setToolTip(Strings::localized(QStringLiteral("DATE_FIELD_REFUSED")).arg(typed, m_shownText));
}

void DateField::clearMark()
{
    // Null means no mark; a refused empty text is empty but not null, so its mark is still
    // cleared.
    if (m_refusedText.isNull())
        return;
    m_refusedText = QString();
    lineEdit()->setPalette(QPalette());
    setToolTip(QString());
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!takeTypedText()) {
            // Return stays here, so a dialog does not close with the old date behind the mark.
            event->accept();
            return;
        }
    } else {
        const QString text = event->text();
        const bool typing = !text.isEmpty() && text.at(0).isPrint()
                            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Typing at the start of the untouched date types a new one instead of running into the old.
        if (typing && lineEdit()->text() == m_shownText && !lineEdit()->hasSelectedText()
            && lineEdit()->cursorPosition() == 0)
            lineEdit()->selectAll();
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void DateField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // The new locale rewrites the text, dropping typing not yet taken, and may need another
        // width.
        showDate();
        updateGeometry();
    }
    QAbstractSpinBox::changeEvent(event);
}

QValidator::State DateField::validate(QString&, int&) const
{
    // Any text may stand while it is typed; it is read as a whole when editing ends.
    return QValidator::Intermediate;
}

void DateField::fixup(QString&) const {}

int DateField::partAt(int cursor) const
{
    // With "28.12.2000", cursor 2 gives part 0 and cursor 3 gives part 1; past the last digits the
    // last part counts, and without digits 0.
    const auto runs = digitRuns(lineEdit()->text());
    for (int i = 0; i < runs.size(); ++i)
        if (cursor <= runs[i].second)
            return i;
    return qMax(0, int(runs.size()) - 1);
}

void DateField::selectPart(int part)
{
    const auto runs = digitRuns(m_shownText);
    if (part < 0 || part >= runs.size())
        return;
    m_showing = true;
    lineEdit()->setSelection(runs[part].first, runs[part].second - runs[part].first);
    m_showing = false;
}

void DateField::stepBy(int steps)
{
    // Typed text is taken first so the step counts from it; refused text stops the step and keeps
    // its mark.
    if (!takeTypedText())
        return;
    const QList<DateText::Part> parts = DateText::numericParts(locale());
    // m_part counts digit runs in whatever was typed, so it can exceed the locale's numeric parts.
    const int part = qBound(0, m_part, qMax(0, int(parts.size()) - 1));
    QDate next;
    switch (parts.isEmpty() ? DateText::Part::Day : parts.at(part)) {
    case DateText::Part::Day: next = m_date.addDays(steps); break;
    // A day missing from the target month becomes its last: 31 January plus one month is 28 or 29
    // February.
    case DateText::Part::Month: next = m_date.addMonths(steps); break;
    case DateText::Part::Year: next = m_date.addYears(steps); break;
    }
    if (!next.isValid())
        return;
    // A step past a limit stops on it: 20 December 9999 plus one month gives 31 December 9999.
    changeDate(qBound(minimumDate(), next, maximumDate()));
    // Selected last, because new text drops the selection.
    selectPart(part);
}

QAbstractSpinBox::StepEnabled DateField::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (isReadOnly())
        return enabled;
    if (m_date < maximumDate())
        enabled |= StepUpEnabled;
    if (m_date > minimumDate())
        enabled |= StepDownEnabled;
    return enabled;
}

QSize DateField::sizeHint() const
{
    // Style settings may change the font, so they must apply before it is measured.
    ensurePolished();
    const QFontMetrics metrics(font());
    int width = 0;
    // Room for a year in two digits and for one written in full.
    for (const QDate& sample : {QDate(2000, 12, 28), QDate(1900, 12, 28)})
        width = qMax(width, metrics.horizontalAdvance(DateText::format(sample, locale()) + QLatin1Char(' ')));
    width += 2; // the cursor
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, lineEdit()->sizeHint().height()),
                                     this);
}

QSize DateField::minimumSizeHint() const
{
    return sizeHint();
}
