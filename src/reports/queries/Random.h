#pragma once

#include <QString>
#include <QStringList>

// Made-up names for the sample physical-activity page. Every pick is uniform and independent.
class Random {
public:
    static QString randomGradeName();
    // One of 174 given names: 91 masculine followed by 83 feminine, as one table.
    static QString randomFirstName();
    static QString randomLastname();
    // A given name, one space and a surname.
    static QString randomFullname();

    // The tables picked from: the 13 localized grade names (Kindergarten to twelfth grade), the
    // given names and the 89 surnames.
    static QStringList gradeNames();
    static QStringList givenNames();
    static QStringList surnames();
};
