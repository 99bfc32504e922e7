/*
 * Supplies the default PDF export by passing the job to the PDF writer, and picks the service in
 * use: the installed one, else a Qt service created on first need.
 */
#include "PrintService.h"

#include "PdfJobWriter.h"
#include "QtPrintService.h"

namespace {
PrintService* g_installed = nullptr;
}

bool PrintService::writePdf(PrintJob& job, const QString& path, QString* error, const QPageSize& paper)
{
    return PdfJobWriter::write(job, path, error, paper);
}

PrintService& PrintService::shared()
{
    if (g_installed)
        return *g_installed;
    static QtPrintService qtService;
    return qtService;
}

void PrintService::setShared(PrintService* service)
{
    g_installed = service;
}
