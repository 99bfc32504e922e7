/*
 * Builds a temporary SQLite database and fills it with known students and workouts, so that report
 * results can be checked against sums done by hand. ReportFixture opens the file, creates the
 * tables and offers small insert helpers; each returns the new row's id, which rows further down
 * take as their parent, from instructor to workout. School uses them to lay out two classes with
 * workouts on the edges of a date range, and SchoolWithStrays adds rows that joins drop or whose
 * order is open.
 */
#pragma once

#include "DatabaseConnection.h"
#include "DatabaseQueue.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

// A small database in the current format, built row by row with plain SQL, for checking the
// report statements against figures worked out by hand.
class ReportFixture {
public:
    ReportFixture()
    {
        queue = DatabaseQueue::databaseQueueWithPath(m_dir.filePath(QStringLiteral("reports.db")),
                                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        QVERIFY2(queue, "fixture database could not be opened");
        run([](DatabaseConnection& db) {
            // A throw-away file: no need to wait for the disk after every insert.
            QVERIFY(db.executeStatements(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;")));
            // The REFERENCES have to stay unenforced, as SQLite by default leaves them unless
            // foreign_keys is switched on: SchoolWithStrays stores a class without a grade and a
            // roster entry without a student, and insert() ends the program when a statement
            // fails.
            QVERIFY(db.executeStatements(QStringLiteral(
                "CREATE TABLE [Parameters] ([Name] [CHAR(50)] NOT NULL PRIMARY KEY, [Value] [CHAR(50)] NOT NULL);"
                "INSERT INTO Parameters (Name, Value) VALUES ('Version', 31);"
                "CREATE TABLE [Instructor] ([InstructorId] [BLOB(16)] NOT NULL PRIMARY KEY ASC,[InstructorName] [CHAR(50)] NOT NULL, [InstructorNumber] [CHAR(20)], [Username] [varchar](50) NULL, [AccessCode] [BLOB] NULL, [Active] [bit] NOT NULL DEFAULT 1, [Modified] [bit] NOT NULL DEFAULT 1);"
                "CREATE TABLE [Grade] ([GradeId] [BLOB(16)] NOT NULL PRIMARY KEY, [InstructorId] [BLOB(16)] NOT NULL REFERENCES Instructor(InstructorId), [GradeName] [CHAR(50)] NOT NULL, [Active] [bit] NOT NULL DEFAULT 1, [Modified] [bit] NOT NULL DEFAULT 1);"
                "CREATE TABLE [Roster] ([RosterId] [BLOB(16)] NOT NULL PRIMARY KEY,[PeClassId] [BLOB(16)] NOT NULL REFERENCES PeClass(PeClassId),[StudentId] [BLOB(16)] NOT NULL REFERENCES Student(StudentId),[PedometerId] [BLOB(16)] NULL REFERENCES Pedometer(PedometerId),[Active] [bit] NOT NULL DEFAULT 1,[Modified] [bit] NOT NULL DEFAULT 1);"
                "CREATE INDEX PeClassIndex ON Roster(PeClassId);"
                "CREATE INDEX StudentIndex ON Roster(StudentId);"
                "CREATE TABLE [Pedometer]([PedometerId] [BLOB(16)] NOT NULL PRIMARY KEY,[PedNumber] [int] NOT NULL,[PedSerial] [varchar](50) NULL,[Modified] [bit] NOT NULL DEFAULT 1);"
                "CREATE TABLE [PeClass]([PeClassId] [BLOB(16)] NOT NULL PRIMARY KEY,[PeClassName] [CHAR](50) NOT NULL,[PeClassDescription] [CHAR](500) NULL,[GradeId] [BLOB(16)] NOT NULL REFERENCES Grade(GradeId),[Active] [bit] NOT NULL DEFAULT 1,[Modified] [bit] NOT NULL DEFAULT 1);"
                "CREATE TABLE [Student] ([StudentId] [BLOB(16)] NOT NULL PRIMARY KEY, [FirstName] [CHAR(50)] NOT NULL, [LastName] [CHAR(50)], [Gender] INT NOT NULL, [StudentNumber] [CHAR(50)] NULL,[ReportLangId] INTEGER NOT NULL DEFAULT 0,[Modified] [bit] NOT NULL DEFAULT 1);"
                "CREATE INDEX StudentNumberIndex ON Student(StudentNumber);"
                "CREATE TABLE [Workout]([WorkoutId] [BLOB(16)] NOT NULL PRIMARY KEY,[RosterId] [BLOB(16)] NOT NULL REFERENCES Roster(RosterId),[Steps] [int],[SPM] [int],[MVPA] [int],[ActiveTime] [int],[MVPA60] [int],[MVPA80] [int],[MVPA90] [int],[MVPA100] [int],[MVPA110] [int],[MVPA120] [int],[MVPA130] [int],[MVPA140] [int],[MVPA150] [int],[MVPA160] [int],[ReadTime] [datetime],[Modified] [bit] NOT NULL DEFAULT 1);"
                "CREATE INDEX RosterIndex ON Workout(RosterId);")));
        });
    }

    // insert() and count() read variables that their block sets by reference, so the block has to
    // be finished by the time this returns.
    void run(const std::function<void(DatabaseConnection&)>& block) { queue->inDatabase(block); }

    // Puts a new random id in front of the arguments, so the statement's first placeholder must be
    // the id column: instructor("Smith") binds the id, then "Smith". A failure ends the whole test
    // program, because the id returned would name no row.
    QUuid insert(const QString& sql, QVariantList arguments)
    {
        const QUuid id = QUuid::createUuid();
        arguments.prepend(QVariant::fromValue(id));
        bool ok = false;
        QString error;
        run([&](DatabaseConnection& db) {
            ok = db.executeUpdate(sql, arguments);
            error = db.lastErrorMessage();
        });
        if (!ok)
            qFatal("fixture insert failed: %s", qPrintable(error));
        return id;
    }

    QUuid instructor(const QString& name)
    {
        return insert(QStringLiteral("INSERT INTO Instructor (InstructorId, InstructorName) VALUES (?, ?)"), {name});
    }
    QUuid grade(const QUuid& instructorId, const QString& name)
    {
        return insert(QStringLiteral("INSERT INTO Grade (GradeId, InstructorId, GradeName) VALUES (?, ?, ?)"),
                      {QVariant::fromValue(instructorId), name});
    }
    QUuid peClass(const QUuid& gradeId, const QString& name)
    {
        return insert(QStringLiteral("INSERT INTO PeClass (PeClassId, GradeId, PeClassName) VALUES (?, ?, ?)"),
                      {QVariant::fromValue(gradeId), name});
    }
    // A null QVariant leaves the last name or student number absent.
    QUuid student(const QString& firstName, const QVariant& lastName, const QVariant& studentNumber,
                  int gender = 2)
    {
        return insert(QStringLiteral("INSERT INTO Student (StudentId, FirstName, LastName, Gender, StudentNumber) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {firstName, lastName, gender, studentNumber});
    }
    QUuid pedometer(int number)
    {
        return insert(QStringLiteral("INSERT INTO Pedometer (PedometerId, PedNumber) VALUES (?, ?)"), {number});
    }
    // A null pedometer id leaves the entry without a pedometer.
    QUuid roster(const QUuid& classId, const QUuid& studentId, const QUuid& pedometerId = QUuid())
    {
        return insert(QStringLiteral("INSERT INTO Roster (RosterId, PeClassId, StudentId, PedometerId) VALUES (?, ?, ?, ?)"),
                      {QVariant::fromValue(classId), QVariant::fromValue(studentId),
                       pedometerId.isNull() ? QVariant() : QVariant::fromValue(pedometerId)});
    }
    struct Reading {
        int steps = 0;
        int mvpa = 0;
        int activeTime = 0;
        int spm = 120;
        int modified = 1;
        int bandBase = 0; // MVPA80 .. MVPA160 become bandBase + 1 .. bandBase + 9
    };
    QUuid workout(const QUuid& rosterId, const QString& readTime, const Reading& r)
    {
        // The values follow the order of the columns in the statement: 6 here, 9 bands, then read
        // time and modified make 17, and insert() adds the id for the 18th placeholder. The 99
        // lands in MVPA60.
        QVariantList values{QVariant::fromValue(rosterId), r.steps, r.spm, r.mvpa, r.activeTime, 99};
        // Nine different values, 1 to 9 for a base of 0 or 21 to 29 for 20, so that two bands
        // swapped in a report show up.
        for (int i = 1; i <= 9; ++i)
            values << r.bandBase + i;
        values << readTime << r.modified;
        return insert(QStringLiteral(
                          "INSERT INTO Workout (WorkoutId, RosterId, Steps, SPM, MVPA, ActiveTime, MVPA60, "
                          "MVPA80, MVPA90, MVPA100, MVPA110, MVPA120, MVPA130, MVPA140, MVPA150, MVPA160, "
                          "ReadTime, Modified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      values);
    }
    QUuid workout(const QUuid& rosterId, const QString& readTime, int steps, int mvpa, int activeTime)
    {
        Reading r;
        r.steps = steps;
        r.mvpa = mvpa;
        r.activeTime = activeTime;
        return workout(rosterId, readTime, r);
    }

    int count(const QString& sql, const QVariantList& arguments = {})
    {
        // Remains -1 if the query fails or gives no row, so that neither passes for a count of 0.
        int n = -1;
        run([&](DatabaseConnection& db) {
            ResultSetPtr rows = db.executeQuery(sql, arguments);
            if (rows && rows->next())
                n = int(rows->longForColumnIndex(0));
        });
        return n;
    }

    // Set in the constructor's body because its path comes from m_dir, which is declared later and
    // so does not exist yet when this member is initialised.
    DatabaseQueuePtr queue;

private:
    QTemporaryDir m_dir;
};

// The shared school: two classes of one grade, a student in both, a student without pedometer,
// last name or number, a student whose only workout has an unreadable read time, and a student
// who is not selected. Workouts cover late February to mid March 2015.
struct School {
    explicit School(ReportFixture& f)
    {
        const QUuid instructorId = f.instructor(QStringLiteral("Smith"));
        const QUuid gradeId = f.grade(instructorId, QStringLiteral("Grade 3"));
        blue = f.peClass(gradeId, QStringLiteral("Blue Class"));
        red = f.peClass(gradeId, QStringLiteral("Red Class"));

        ann = f.student(QStringLiteral("Ann"), QStringLiteral("Alpha"), QStringLiteral("S001"), 1);
        // The quotes, apostrophe, % and _ would upset a statement with names pasted into its text,
        // or a LIKE pattern without escapes.
        zoe = f.student(QStringLiteral("Zo\u00eb \"Z\""), QStringLiteral("O'Neil 100%"), QStringLiteral("S%_2"), 1);
        cara = f.student(QStringLiteral("Cara"), QStringLiteral("Cruz"), QStringLiteral("S003"), 1);
        dan = f.student(QStringLiteral("Dan"), QVariant(), QVariant(), 0);
        eve = f.student(QStringLiteral("Eve"), QStringLiteral("Evans"), QStringLiteral("S005"), 1);
        const QUuid other = f.student(QStringLiteral("Olga"), QStringLiteral("Other"), QStringLiteral("S006"), 1);

        annRoster = f.roster(blue, ann, f.pedometer(11));
        zoeRoster = f.roster(blue, zoe, f.pedometer(12));
        caraBlue = f.roster(blue, cara, f.pedometer(13));
        caraRed = f.roster(red, cara, f.pedometer(14));
        danRoster = f.roster(red, dan);
        // Eve's read time below sorts as text within the range, so her 70 steps count, but Date()
        // gives NULL for it and COUNT(DISTINCT) skips NULL.
        eveRoster = f.roster(red, eve, f.pedometer(15));
        const QUuid otherRoster = f.roster(red, other, f.pedometer(16));

        // Ann: Friday 27 February, Sunday 8 March twice, then Monday 9 and Tuesday 10 March.
        annFeb = f.workout(annRoster, QStringLiteral("2015-02-27 10:00:00"), 800, 80, 400);
        // With weeks from Monday, Sunday's 1000 + 500 steps belong to the week of 2 March and the
        // 3 + 4 after it to the week of 9 March. With weeks from Sunday the four workouts make one
        // week of 1507 steps on 3 days.
        ReportFixture::Reading sunday;
        sunday.steps = 1000;
        sunday.mvpa = 100;
        sunday.activeTime = 600;
        sunday.spm = 130;
        sunday.bandBase = 0;
        annSunday = f.workout(annRoster, QStringLiteral("2015-03-08 00:00:00"), sunday);
        f.workout(annRoster, QStringLiteral("2015-03-08 18:30:00"), 500, 50, 300);
        f.workout(annRoster, QStringLiteral("2015-03-09 09:00:00"), 3, 2, 1);
        f.workout(annRoster, QStringLiteral("2015-03-10 09:00:00"), 4, 3, 2);

        // Zoë: the first and last moments of the range, and the moments just outside it.
        f.workout(zoeRoster, QStringLiteral("2015-02-26 23:59:59"), 1000, 100, 100);
        // Both edges count, which gives 10 + 20 = 30 steps on 2 days. A bound one second too wide
        // adds 1000 to that; one too narrow loses the 10 or the 20.
        zoeFirst = f.workout(zoeRoster, QStringLiteral("2015-02-27 00:00:00"), 10, 1, 2);
        zoeLast = f.workout(zoeRoster, QStringLiteral("2015-03-14 23:59:59"), 20, 2, 4);
        f.workout(zoeRoster, QStringLiteral("2015-03-15 00:00:00"), 1000, 100, 100);

        // Cara: one workout in each class on Monday 2 March, and one more in Red on the 3rd.
        f.workout(caraBlue, QStringLiteral("2015-03-02 10:00:00"), 100, 10, 60);
        // The same day as in Blue: Cara has 100 + 200 + 300 = 600 steps on 2 distinct days, not 3.
        f.workout(caraRed, QStringLiteral("2015-03-02 14:00:00"), 200, 20, 120);
        f.workout(caraRed, QStringLiteral("2015-03-03 10:00:00"), 300, 30, 180);

        // Dan: no pedometer, no last name, no student number, no activity time.
        danWorkout = f.workout(danRoster, QStringLiteral("2015-03-04 08:00:00"), 40, 4, 0);

        // Eve: a read time that Date() cannot read, so her workout counts no day.
        f.workout(eveRoster, QStringLiteral("2015-03-05 garbage"), 70, 7, 14);

        // Large enough to stand out: Red's selected entries come to 200 + 300 + 40 + 70 = 610
        // steps, and 5610 would mean that the roster filter let Olga in.
        f.workout(otherRoster, QStringLiteral("2015-03-06 10:00:00"), 5000, 500, 500);
    }

    // Over the full range these entries give Blue 2307 + 30 + 100 = 2437 steps on 6 days and Red
    // 610 on 3.
    QList<QUuid> selected() const { return {annRoster, zoeRoster, caraBlue, caraRed, danRoster, eveRoster}; }
    static QDate firstDay() { return QDate(2015, 2, 27); }
    static QDate lastDay() { return QDate(2015, 3, 14); }

    QUuid blue, red;
    QUuid ann, zoe, cara, dan, eve;
    QUuid annRoster, zoeRoster, caraBlue, caraRed, danRoster, eveRoster;
    QUuid annFeb, annSunday, zoeFirst, zoeLast, danWorkout;
};

// The school with what the plain joins leave out or leave open: an entry of a class whose grade is
// gone, an entry whose student is gone, two students of the same name in one class, and a second
// class for Ann in the same weeks.
struct SchoolWithStrays : School {
    explicit SchoolWithStrays(ReportFixture& f) : School(f)
    {
        // A random id that no Grade row has, so an inner join from class to grade drops this class
        // and its workouts.
        const QUuid lostClass = f.peClass(QUuid::createUuid(), QStringLiteral("Lost Class"));
        const QUuid caraLost = f.roster(lostClass, cara, f.pedometer(21));
        // 2 March is a day Cara already has and 5 March is not, so counting this entry would raise
        // her steps by 14000 and her days from 2 to 3.
        f.workout(caraLost, QStringLiteral("2015-03-02 12:00:00"), 7000, 700, 700);
        f.workout(caraLost, QStringLiteral("2015-03-05 12:00:00"), 7000, 700, 700);
        // Again an id with no row behind it, this time the student's; the 9000 steps must not
        // reach Blue's total.
        const QUuid nobody = f.roster(blue, QUuid::createUuid(), f.pedometer(22));
        f.workout(nobody, QStringLiteral("2015-03-03 12:00:00"), 9000, 900, 900);
        const QUuid sam1 = f.roster(blue, f.student(QStringLiteral("Sam"), QStringLiteral("Same"), QStringLiteral("S7")),
                                    f.pedometer(23));
        const QUuid sam2 = f.roster(blue, f.student(QStringLiteral("Sam"), QStringLiteral("Same"), QStringLiteral("S8")),
                                    f.pedometer(24));
        // Grouped by student id the Sams have 31 and 32 + 33 = 65 steps; grouped by name they
        // would merge into 96. Their ids are random, so sorting by id can put these two same-time
        // workouts in either order from run to run.
        f.workout(sam1, QStringLiteral("2015-03-03 12:00:00"), 31, 3, 6);
        f.workout(sam2, QStringLiteral("2015-03-03 12:00:00"), 32, 3, 6);
        f.workout(sam2, QStringLiteral("2015-03-10 12:00:00"), 33, 3, 6);
        const QUuid annRed = f.roster(red, ann, f.pedometer(25));
        // With weeks from Monday, Ann now has 1500 + 50 steps in the week of 2 March and 7 + 60 in
        // that of 9 March, where the 9th is still one day although both classes have a workout on
        // it.
        f.workout(annRed, QStringLiteral("2015-03-02 12:00:00"), 50, 5, 10);
        f.workout(annRed, QStringLiteral("2015-03-09 09:30:00"), 60, 6, 12);
        strays = {caraLost, nobody, sam1, sam2, annRed};
    }

    // Of the strays only the Sams and Ann's second entry add to a class: Blue grows by 96 to 2533
    // steps, Red by 110 to 720.
    QList<QUuid> selectedWithStrays() const { return selected() + strays; }

    QList<QUuid> strays;
};
