#pragma once

#include "AppManager.h"
#include "CurrentlySelected.h"
#include "DBContext.h"
#include "DatabaseCreator.h"
#include "Grade.h"
#include "HardwareStatus.h"
#include "Instructor.h"
#include "KYTSensorConnection.h"
#include "PeClass.h"
#include "Pedometer.h"
#include "Roster.h"
#include "Student.h"
#include "TestEnvironment.h"
#include "UploadHost.h"

#include <QDir>
#include <QStringList>

#include <optional>

// The application around the upload tab, as the tests see it: every call is counted or kept.
class FakeUploadHost : public UploadHost {
public:
    DataModel* dataModel() const override { return model; }
    int currentTabSelected() const override { return tab; }
    void updateSort() override { ++sorts; }
    void showWorkoutsRecordedText(const QString& text) override { recordedTexts << text; }
    void showReaderAndHubCounts(qint64 r, qint64 h) override
    {
        readers = r;
        hubs = h;
    }
    void setupTabBecameReady(const QString& label) override { setupLabels << label; }
    void forgetLastShouldSelectClass() override { ++forgets; }
    void showDistressPedometerWarning(const KYTSensorConnectionPtr& connection) override
    {
        distressed << connection;
    }

    QString lastRecordedText() const { return recordedTexts.isEmpty() ? QString() : recordedTexts.last(); }

    DataModel* model = nullptr;
    int tab = 1;
    int sorts = 0;
    QStringList recordedTexts;
    qint64 readers = -1;
    qint64 hubs = -1;
    QStringList setupLabels;
    int forgets = 0;
    QList<KYTSensorConnectionPtr> distressed;
};

// A new current-format database in the test's Documents folder, with a helper to fill one
// class, and the program's selection and settings made for the test.
class UploadDatabase {
public:
    explicit UploadDatabase(const TestEnvironment& env)
        : path(QDir(env.documents()).filePath(QStringLiteral("Upload.db")))
    {
        CurrentlySelected::setShared(&selection);
        AppManager::setShared(&appManager);
        ok = DatabaseCreator::createEmptyDatabaseWithFile(path)
            && DBContext::shared().openDatabaseWithFilename(path) == DatabaseOpenCurrentVersion;
        queue = DBContext::shared().dbQueue();
    }
    ~UploadDatabase()
    {
        selection.clear();
        DBContext::shared().closeDatabase();
        AppManager::setShared(nullptr);
        CurrentlySelected::setShared(nullptr);
    }
    UploadDatabase(const UploadDatabase&) = delete;
    UploadDatabase& operator=(const UploadDatabase&) = delete;

    PeClassPtr addClass(const QString& name, const QString& instructorName = QStringLiteral("Pat Doe"))
    {
        const InstructorPtr instructor =
            Instructor::initWithiInstructorName(instructorName, QStringLiteral("1"), queue);
        const GradePtr grade = Grade::initIntoGrade(QStringLiteral("4"), instructor, queue);
        return PeClass::initWithClassName(name, grade, QString(), queue);
    }

    RosterPtr addStudent(const PeClassPtr& peClass, const QString& first, const QString& last,
                         std::optional<qint64> pedometerNumber)
    {
        const StudentPtr student = Student::initWithFirstName(first, last, QString(), Student::NotGiven, queue);
        const RosterPtr roster = Roster::initWithPeClass(peClass, student, queue);
        if (pedometerNumber)
            roster->setPedometer(Pedometer::getWithPedometerNumber(*pedometerNumber, QString(), queue));
        return roster;
    }

    // One class whose students "Student 1" ... hold the pedometers of those numbers.
    PeClassPtr addNumberedClass(const QString& name, const QList<qint64>& pedometers)
    {
        const PeClassPtr peClass = addClass(name);
        for (qint64 number : pedometers)
            addStudent(peClass, QStringLiteral("Student"), QString::number(number), number);
        return peClass;
    }

    static RosterPtr rosterOfPedometer(const PeClassPtr& peClass, qint64 number)
    {
        for (const RosterPtr& roster : peClass->enumeratorOfRosters()) {
            if (roster->pedometerNumber() == number)
                return roster;
        }
        return nullptr;
    }

    QString path;
    bool ok = false;
    DatabaseQueuePtr queue;
    CurrentlySelected selection;
    AppManager appManager;
};
