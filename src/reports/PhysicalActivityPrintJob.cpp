/*
 * Keeps the finished pages and draws the one asked for into the area last set by layOutOn.
 */
#include "PhysicalActivityPrintJob.h"

PhysicalActivityPrintJob::PhysicalActivityPrintJob() = default;
PhysicalActivityPrintJob::~PhysicalActivityPrintJob() = default;

void PhysicalActivityPrintJob::addPage(std::unique_ptr<PhysicalActivityReportViewController> page)
{
    m_pages.push_back(std::move(page));
}

PrintPageLayout PhysicalActivityPrintJob::pageLayout() const
{
    return PrintPageLayout::onPrinterPaper(QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), 0.9);
}

void PhysicalActivityPrintJob::paint(int page, QPainter& painter) const
{
    // Pages count from 0, so with three pages 3 is already outside; such a call draws nothing
    // instead of making at() throw.
    if (page < 0 || page >= pageCount())
        return;
    m_pages.at(size_t(page))->paintPage(painter, m_area);
}

QString PhysicalActivityPrintJob::title() const
{
    return QStringLiteral("Physical Activity");
}
