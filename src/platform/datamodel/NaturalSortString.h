#pragma once

#include <QString>

// A text that sorts the way people read numbers in it: "Room 9" before "Room 10", case ignored.
// Tables wrap student numbers and report figures in it so their columns sort naturally.
class NaturalSortString {
public:
    NaturalSortString() = default;
    explicit NaturalSortString(QString text)
        : m_text(std::move(text))
    {
    }
    static NaturalSortString NaturalSortStringWithString(const QString& text) { return NaturalSortString(text); }

    const QString& string() const { return m_text; }
    QString description() const { return m_text; }

    // Negative, 0 or positive; digit runs compare by value, other characters case-folded.
    static int compare(const QString& a, const QString& b);
    int compare(const NaturalSortString& other) const { return compare(m_text, other.m_text); }

    friend bool operator<(const NaturalSortString& a, const NaturalSortString& b) { return a.compare(b) < 0; }
    friend bool operator==(const NaturalSortString& a, const NaturalSortString& b) { return a.m_text == b.m_text; }

private:
    QString m_text;
};
