// One physical-activity page drawn as the print draws it, with an introduction of ordinary words
// and with one word that fills the whole introduction (the longest title and introduction that
// are kept). Reports the time per page.

#include "PhysicalActivityReportViewController.h"
#include "ReportFonts.h"
#include "ReportsPrefsViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

QString text(qsizetype length, bool words)
{
    QString out(length, QChar('w'));
    if (words)
        for (qsizetype i = 6; i < length; i += 7)
            out[i] = QChar(' ');
    return out;
}

void BM_PhysicalActivityPage(benchmark::State& state)
{
    const bool words = state.range(0) != 0;
    PhysicalActivityReportViewController page;
    page.setReportTitle(text(ReportsPrefsViewController::maximumTitleLength, words));
    page.setReportDescription(text(ReportsPrefsViewController::maximumIntroductionLength, words));
    page.setReport(PhysActReport::ReportWithDemoData());
    QImage canvas(612, 792, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&canvas);
        page.paintPage(painter, QSizeF(612, 792));
    }
    state.SetLabel(words ? "words of six letters" : "one word");
}
BENCHMARK(BM_PhysicalActivityPage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReportFonts::registerFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
