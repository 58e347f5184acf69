// What goes to the receipt printer, and where a printout goes when no printer is set: the
// receipt settings of the settings file, and the PDF files of the receipts and reports, kept in
// FlashDisk/receipts/ beside the store. The windows lay a printout out and print it (Qt's print
// support); these are the till core's part: what to print on, and keeping the file.
#pragma once

#include <string>
#include <vector>

#include "app/till.h"
#include "foundation/status.h"

struct ReceiptSettings {
    bool print = false;               // RECEIPT_PRINT: a receipt for each payment
    std::string printer;              // RECEIPT_PRINTER: the CUPS queue; empty: a PDF file
    int widthMm = 80;                 // RECEIPT_WIDTH: 58 or 80 mm, 0 for A4
    std::vector<std::string> header;  // RECEIPT_HEADER's lines (Windows-1251)
};

// The receipt settings; the defaults when the settings cannot be opened.
ReceiptSettings ReadReceiptSettings();

// Turns the receipts of payments on or off (RECEIPT_PRINT), saved at once in an operation of
// its own. kNothingDone when the settings could not be saved: they are as they were.
Status SetReceiptPrinting(TTill& till, bool on);

struct PrintoutSaved {
    Status status = Status::kNothingDone;
    std::string path;  // the file written, or the one that could not be (a file-system path)
    int error = 0;     // its file error code
};

// Keeps a printout's PDF as a new file "<stem>.pdf" in FlashDisk/receipts/ ("<stem>-2.pdf" and
// on when one of that name is there: a receipt printed again is a file of its own).
PrintoutSaved SavePrintout(TTill& till, const std::string& stem, const std::string& pdf);
