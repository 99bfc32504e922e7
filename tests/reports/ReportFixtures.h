/*
 * Supplies made-up report rows and looks up the texts drawn on finished pages, so report tests can
 * feed in known values and check what was drawn. The rows answer value() by field name.
 */
#pragma once

#include "ReportBuilder.h"
#include "ReportPages.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// A report row made of named values, standing in for the row classes where a test needs
// particular field values.
struct FieldRow {
    QVariantMap fields;
    // An unknown field name gives an invalid QVariant and no error.
    QVariant value(const QString& field) const { return fields.value(field); }
};

// Names and numbers vary with the index while class, grade and date stay the same: row 0 is First1
// with 12456 steps, row 1 is First2 with 12457. The mvpa value is 3599, one short of 3600.
inline QList<FieldRow> workoutRows(int count)
{
    QList<FieldRow> rows;
    for (int i = 0; i < count; ++i) {
        rows.append(FieldRow{{
            {"studentFirstname", QStringLiteral("First%1").arg(i + 1)},
            {"studentLastname", QStringLiteral("Last%1").arg(i + 1)},
            {"classname", QStringLiteral("Blue Class")},
            {"gradeName", QStringLiteral("Grade 3")},
            {"instructorName", QStringLiteral("Smith")},
            {"date", QStringLiteral("3-2-15")},
            {"time", QStringLiteral("9:05 AM")},
            {"steps", qint32(12456 + i)},
            {"stepsPerMinute", qint64(120)},
            {"activityTime", qint64(3600)},
            {"pedoNumber", qint64(1000 + i)},
            {"studentNumber", QStringLiteral("S%1").arg(i + 1)},
            {"spmString", QStringLiteral("5")},
            {"mvpa", qint64(59 * 60 + 59)},
            {"percentMVPAString", QStringLiteral("25%")},
        }});
    }
    return rows;
}

// The texts of one page in drawing order.
inline QStringList pageTexts(const ReportPages& pages, int page)
{
    QStringList texts;
    for (const ReportPages::Text& text : pages.pages().at(page).texts)
        texts << text.text;
    return texts;
}

// Takes the first exact match, or null if the page has none. The pointer is into the page's own
// list, so use it only while `pages` is alive and unchanged. `page` counts from 0 and must exist.
inline const ReportPages::Text* findText(const ReportPages& pages, int page, const QString& text)
{
    for (const ReportPages::Text& drawn : pages.pages().at(page).texts)
        if (drawn.text == text)
            return &drawn;
    return nullptr;
}
