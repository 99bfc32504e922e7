/*
 * Runs an external Python script on a workbook and keeps the JSON it prints. read() must succeed
 * first; the other methods then look up sheets, rows, cells and widths in that stored object,
 * giving empty results for what is absent.
 */
#include "WorkbookReadBack.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

bool WorkbookReadBack::read(const QString& path)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString python = env.value(QStringLiteral("VARNIX_OPENPYXL_PYTHON"));
    const QString script = env.value(QStringLiteral("VARNIX_XLSX_DUMP"));
    if (python.isEmpty() || script.isEmpty()) {
        m_error = QStringLiteral("no Python interpreter that can import openpyxl was found when the build "
                                 "was configured (install python3-openpyxl and configure again)");
        return false;
    }
    QProcess reader;
    reader.start(python, {script, path});
    // Waits up to 120000 ms, two minutes. A failed start or a timeout ends the test at the first
    // condition, and the exit code has meaning only after a normal exit.
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        m_error = QStringLiteral("openpyxl could not read %1: %2")
                      .arg(path, QString::fromUtf8(reader.readAllStandardError()));
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        m_error = parseError.errorString();
        return false;
    }
    // Reached only on success, so a failed read keeps the previously loaded book.
    m_book = doc.object();
    return true;
}

QStringList WorkbookReadBack::sheetNames() const
{
    QStringList names;
    for (const QJsonValue& sheet : m_book.value(QStringLiteral("sheets")).toArray())
        names << sheet.toObject().value(QStringLiteral("name")).toString();
    return names;
}

QJsonObject WorkbookReadBack::sheet(const QString& name) const
{
    // The first sheet with the name wins; an unknown name gives an empty object, which rows()
    // turns into an empty array.
    for (const QJsonValue& sheet : m_book.value(QStringLiteral("sheets")).toArray())
        if (sheet.toObject().value(QStringLiteral("name")).toString() == name)
            return sheet.toObject();
    return {};
}

QJsonArray WorkbookReadBack::rows(const QString& name) const
{
    return sheet(name).value(QStringLiteral("rows")).toArray();
}

// Indexes count from zero. A null cell and a position outside the stored rows both come back as an
// empty object.
QJsonObject WorkbookReadBack::cell(const QString& sheetName, int row, int col) const
{
    const QJsonArray all = rows(sheetName);
    if (row < 0 || row >= all.size())
        return {};
    const QJsonArray cells = all.at(row).toArray();
    return col >= 0 && col < cells.size() ? cells.at(col).toObject() : QJsonObject();
}

double WorkbookReadBack::width(const QString& sheetName, int col) const
{
    // Widths are keyed by the column number as text, so column 2 is looked up as "2"; a missing
    // key is not a double and gives -1.
    const QJsonValue value = sheet(sheetName).value(QStringLiteral("widths")).toObject().value(QString::number(col));
    return value.isDouble() ? value.toDouble() : -1;
}
