#pragma once

#include <QPageSize>
#include <QString>

class PrintJob;

// Writes a print job as a vector PDF at 72 units per inch: a fixed job on pages of exactly its
// size with no margins, a paper job on `paper` inside its margins. The file goes through a save
// file, committed only when painting began, every page was painted and the writer finished.
namespace PdfJobWriter {
bool write(PrintJob& job, const QString& path, QString* error = nullptr,
           const QPageSize& paper = QPageSize(QPageSize::Letter));
}
