#pragma once

#include "PrintJob.h"
#include "PrintService.h"

#include <QList>
#include <QString>

// Installed as the shared print service for its lifetime: records every print request instead of
// opening the print dialog, and answers it with `answer`.
class RecordingPrintService final : public PrintService {
public:
    struct Request {
        PrintPageLayout layout;
        int pageCount = 0;
        QString title;
    };

    RecordingPrintService() { PrintService::setShared(this); }
    ~RecordingPrintService() override { PrintService::setShared(nullptr); }
    RecordingPrintService(const RecordingPrintService&) = delete;
    RecordingPrintService& operator=(const RecordingPrintService&) = delete;

    bool print(PrintJob& job, QWidget* parent = nullptr) override
    {
        (void)parent;
        if (paperArea.isValid() && job.pageLayout().paper == PrintPageLayout::Paper::Printer)
            job.layOutOn(paperArea);
        requests.append(Request{job.pageLayout(), job.pageCount(), job.title()});
        if (!writeTo.isEmpty())
            writePdf(job, writeTo);
        return answer;
    }

    QList<Request> requests;
    bool answer = true;
    // When set, every printed job is also written there as a PDF, as "Save as PDF" would.
    QString writeTo;
    // The drawing area a paper job is laid out on; none leaves the job as it is.
    QSizeF paperArea;
};
