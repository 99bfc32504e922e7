#pragma once

#include "PhysicalActivityReportViewController.h"
#include "PrintJob.h"

#include <QSizeF>

#include <memory>
#include <vector>

// The printed physical-activity report: one student's page per sheet, in the order given, on
// the paper chosen in the print dialog, portrait, with 10-point margins at a scale of 0.9.
class PhysicalActivityPrintJob : public PrintJob {
public:
    PhysicalActivityPrintJob();
    ~PhysicalActivityPrintJob() override;

    // Takes the page over.
    void addPage(std::unique_ptr<PhysicalActivityReportViewController> page);
    const PhysicalActivityReportViewController& page(int index) const { return *m_pages.at(size_t(index)); }

    PrintPageLayout pageLayout() const override;
    void layOutOn(const QSizeF& area) override { m_area = area; }
    int pageCount() const override { return int(m_pages.size()); }
    void paint(int page, QPainter& painter) const override;
    QString title() const override;

private:
    std::vector<std::unique_ptr<PhysicalActivityReportViewController>> m_pages;
    QSizeF m_area{(612 - 20) / 0.9, (792 - 20) / 0.9};
};
