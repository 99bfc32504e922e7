#pragma once

#include <QString>
#include <QVariantList>

// A report statement as it is run: fixed SQL text and the values bound to its placeholders.
struct ReportStatement {
    QString sql;
    QVariantList arguments;
};
