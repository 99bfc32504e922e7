#pragma once

#include "DatabaseConversion.h"

// Version 31 adds the report language of a student and the locale tables of the report texts.
class Convert30to31 : public DatabaseConversion {
public:
    bool convertDatabase(const QString& path) override;
    qint32 getStartingVersionNumber() const override { return 30; }
    qint32 getEndingVersionNumber() const override { return 31; }
    QStringList tablesRead() const override
    {
        return {QStringLiteral("Instructor"), QStringLiteral("Grade"), QStringLiteral("PeClass"),
                QStringLiteral("Roster"), QStringLiteral("Student")};
    }
};
