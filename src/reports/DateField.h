#pragma once

#include <QAbstractSpinBox>
#include <QDate>

// A date field whose text is read as a whole when editing ends (Return, Tab, leaving the field):
// a text that is a date of the locale's short format becomes exactly that date; any other text is
// refused, the field shows its date again and is marked until a date is taken. The arrows, the Up
// and Down keys and the wheel move the part under the cursor (the first part until the cursor is
// put somewhere), carrying into the month and year.
class DateField : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit DateField(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    // Shows the date and clears the mark; dateChanged follows when it is another date. An invalid
    // date or one outside the field's years changes nothing.
    void setDate(const QDate& date);

    // The text the field last refused while it is marked for it; "" when it is not marked.
    QString refusedText() const { return m_refusedText; }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QDate minimumDate();
    static QDate maximumDate();

signals:
    // The date changed: typed and taken, stepped, or set.
    void dateChanged(const QDate& date);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Reads the text as it stands; false when it was refused.
    bool takeTypedText();
    void changeDate(const QDate& date);
    void refuse(const QString& typed);
    void clearMark();
    void showDate();
    // Which numeric part of the shown text holds the cursor position.
    int partAt(int cursor) const;
    void selectPart(int part);

    QDate m_date;
    QString m_shownText;
    QString m_refusedText;
    int m_part = 0;
    bool m_showing = false;
};
