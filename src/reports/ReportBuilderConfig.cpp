/*
 * Collects the columns of a report in two parallel lists, ids and widths, which addColumn fills
 * together so that one position serves both.
 */
#include "ReportBuilderConfig.h"

#include "ReportCells.h"
#include "ReportFonts.h"

#include <cmath>

ReportBuilderConfig::ReportBuilderConfig(ReportType type, QString fileLocation)
    : m_reportType(type), m_fileUrl(std::move(fileLocation))
{
}

void ReportBuilderConfig::addColumn(ReportColumn id, qint64 width)
{
    // A header 50 wide needs 60, so a requested 55 becomes 60 while a requested 80 stays. The
    // fraction is kept here and dropped when read.
    const qreal header = ReportFonts::width(ReportCells::header(id), ReportFont::ColumnHeader) * 1.2;
    const qreal widened = header > qreal(width) ? header : qreal(width);
    m_columnIDs.append(int(id));
    m_columnWidths.append(float(widened));
    ++m_columns;
}

ReportColumn ReportBuilderConfig::columnId(qint64 position) const
{
    return static_cast<ReportColumn>(m_columnIDs.at(position));
}

qint64 ReportBuilderConfig::columnWidthAt(qint64 position) const
{
    return qint64(std::trunc(m_columnWidths.at(position)));
}

qint64 ReportBuilderConfig::textWidthFor(const QString& text, qint64 position) const
{
    (void)position;
    return qint64(std::trunc(ReportFonts::width(text, ReportFont::Text)));
}
