// Printing a printout of text lines (a receipt, the day's report) through Qt's print support:
// set in a monospace font on a roll of 58 or 80 mm, as long as its lines need, or on A4 pages;
// on a CUPS queue, or as the bytes of a PDF file that the till core keeps (app/printouts.h).
#pragma once

#include <string>
#include <vector>

namespace ui {

struct PrintedOut {
    bool done = false;
    std::string pdf;              // the PDF's bytes (PdfOfLines)
    const char* error = nullptr;  // why it was not printed, for the operator (Windows-1251)
};

// `lines` are Windows-1251, `columns` characters wide at most; `widthMm` 58, 80, or 0 for A4.
PrintedOut PdfOfLines(const std::vector<std::string>& lines, int columns, int widthMm);
// The same on the CUPS queue `printer`: done once the job is with the queue.
PrintedOut PrintLines(const std::vector<std::string>& lines, int columns, int widthMm,
                      const std::string& printer);

}  // namespace ui
