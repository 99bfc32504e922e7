#pragma once

#include "DatabaseConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

// Small database files of the older formats, written by the tests from SQL texts.
namespace ConversionFixtures {

// The version-20 creation texts, as the program that wrote version-20 files ran them.
inline const QString version20Schema = QStringLiteral(
    "CREATE TABLE [PeClass] ( [ClassId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [Name] [CHAR(100)] NOT NULL, "
    "[GradeId] INTEGER NOT NULL, [Description] [CHAR(1000)]);"
    "CREATE TABLE [Student] ( [StudentId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [ClassId] INTEGER NOT NULL, "
    "[FirstName] [CHAR(50)] NOT NULL, [LastName] [CHAR(50)], [PedNumber] INT, [Gender] INT, [StudentNumber] "
    "[CHAR(50)]);"
    "CREATE TABLE [Instructor] ([InstructorId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [Name] [CHAR(50)] NOT "
    "NULL, [Institution] [CHAR(100)], [InstructorNumber] [CHAR(20)]);"
    "CREATE TABLE [Workout] ([WorkoutId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [StudentId] INTEGER NOT NULL, "
    "[PedNumber] INT NOT NULL, [Steps] INT, [SPM] INT, [MVPA] INT, [ActiveTime] INT, [MVPA60] INT, [MVPA80] INT, "
    "[MVPA90] INT, [MVPA100] INT, [MVPA110] INT, [MVPA120] INT, [MVPA130] INT, [MVPA140] INT, [MVPA150] INT, "
    "[MVPA160] INT, [ReadTime] DateTime);"
    "CREATE TABLE [Grade] ([GradeId] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [GradeName] [CHAR(50)] NOT "
    "NULL,[InstructorId] INTEGER NOT NULL);"
    "CREATE TABLE [Parameters] ([Name] [CHAR(50)] NOT NULL PRIMARY KEY, [Value] [CHAR(50)] NOT NULL);");

// A version-20 school: two instructors, a grade whose instructor is gone, a class whose grade
// is gone, two students of one class sharing pedometer 5, NULLs where version 20 allowed them,
// and read times in several forms.
inline const QString version20Rows = QStringLiteral(
    "INSERT INTO Parameters VALUES ('Version', '20'), ('NextPedometerNumber', '9');"
    "INSERT INTO Instructor VALUES (1, 'Pat Teacher', 'North School', 'T-1'), (2, 'Sam Coach', NULL, NULL);"
    "INSERT INTO Grade VALUES (1, '3rd', 1), (2, '4th', 2), (3, 'Orphan grade', 99);"
    "INSERT INTO PeClass VALUES (1, 'Room 1', 1, 'Morning'), (2, 'Room 2', 2, NULL), (3, 'Lost class', 3, 'x');"
    "INSERT INTO Student VALUES (1, 1, 'Ann', 'Lee', 5, 1, 'S1'), (2, 1, 'Bob', 'Ray', 5, 0, 'S2'),"
    " (3, 2, 'Cid', NULL, NULL, NULL, NULL), (4, 3, 'Dee', 'Orphan', 7, 1, 'S4'), (5, 2, 'Eve', 'Zed', 0, 1, 'S5');"
    "INSERT INTO Workout VALUES"
    " (1, 1, 5, 4000, 120, 600, 1200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, '2015-09-01 08:30:00'),"
    " (2, 1, 5, 4100, 120, 610, 1210, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, '2015-9-1 8:05:07'),"
    " (3, 2, 5, 300, 90, 12.5, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '2015-09-01T10:00:00Z'),"
    " (4, 3, 0, 50, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'not a time'),"
    " (5, 4, 7, 70, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL),"
    " (6, 5, 0, 99, 100, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, '9/2/2015 3:04:05 PM');");

// The tables of the first format that the conversion reads; that format wrote no creation
// texts we keep, so these carry just the columns it had.
inline const QString version10Schema = QStringLiteral(
    "CREATE TABLE group_class (grade TEXT, class TEXT);"
    "CREATE TABLE user (grade TEXT, class TEXT, user_name TEXT, pedometer_number TEXT, sex TEXT);"
    "CREATE TABLE Pedometer_data (grade TEXT, class TEXT, user_name TEXT, mvpa TEXT, mvpa60 TEXT, mvpa80 TEXT,"
    " mvpa90 TEXT, mvpa100 TEXT, mvpa110 TEXT, mvpa120 TEXT, mvpa130 TEXT, mvpa140 TEXT, mvpa150 TEXT,"
    " mvpa160 TEXT, act_time TEXT, spm INTEGER, step INTEGER, pedometer_number TEXT, read_time TEXT);");

inline const QString version10Sequence = QStringLiteral("CREATE TABLE pedometer_number_sequence (number INTEGER);");

// Texts stored with blanks around them, a class listed twice, a lower-case sex and a student
// of a grade that has no classes.
inline const QString version10Rows = QStringLiteral(
    "INSERT INTO group_class VALUES ('3', 'A'), (' 4 ', ' B\t'), ('3', 'A');"
    "INSERT INTO user VALUES ('3', 'A', 'John Smith', '12', 'M'), (' 4', 'B ', '  Mrs Jones ', 'abc', 'F'),"
    " ('3', 'A', 'Dr. John Paul Smith Jr.', '7', 'm'), ('9', 'Z', 'Nobody', '3', 'M');"
    "INSERT INTO Pedometer_data VALUES"
    " ('3', 'A', 'John Smith', '5:30', '0:10', '0:20', '0:30', '0:40', '0:50', '1:00', '1:10', '1:20', '1:30',"
    "  '1:40', '1:02:03', 120, 4000, '12', '2009-03-05 14:22:10 -0600'),"
    " ('4 ', ' B', 'Mrs Jones', '45', '', '', '', '', '', '', '', '', '', '', '61:00', 110, 2500, 'abc',"
    "  '3/5/2009 2:22:10 PM'),"
    " ('9', 'Z', 'Nobody', '1:00', '', '', '', '', '', '', '', '', '', '', '1:00', 100, 10, '3', '2009-03-06 10:00:00');");

inline void writeDatabase(const QString& path, const QStringList& scripts)
{
    DatabaseConnection db(path);
    QVERIFY2(db.open(), qPrintable(db.lastErrorMessage()));
    for (const QString& script : scripts)
        QVERIFY2(db.executeStatements(script), qPrintable(db.lastErrorMessage()));
    db.close();
}

inline QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

inline QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// The first column of every row of a query, as text.
inline QStringList column(const QString& path, const QString& sql)
{
    DatabaseConnection db(path);
    if (!db.openWithFlags(1 /* read-only */))
        return {QStringLiteral("<cannot open>")};
    QStringList values;
    ResultSetPtr rows = db.executeQuery(sql);
    if (!rows)
        return {QStringLiteral("<cannot run: %1>").arg(db.lastErrorMessage())};
    while (rows->next())
        values << (rows->columnIndexIsNull(0) ? QStringLiteral("NULL") : rows->stringForColumnIndex(0));
    return values;
}

inline qint64 count(const QString& path, const QString& sql)
{
    const QStringList values = column(path, sql);
    return values.size() == 1 ? values.first().toLongLong() : -1;
}

} // namespace ConversionFixtures
