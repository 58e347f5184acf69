#include "app/printouts.h"

#include "app/receipt.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/side_file.h"
#include "app/till_unit.h"
#include "foundation/system_path.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {

// A file name's room for "-<n>": a thousand copies of one printout are more than any shop makes.
constexpr int kMostCopies = 1000;

// FlashDisk/receipts, beside the store's folder.
bool ReceiptsFolder(TTill& till, std::string& folder) {
    TString side;
    if (!SideFilePath(till.goods.GetDatabase(), kSalesSideFile, side)) return false;
    folder = platform::DirectoryOf(platform::DirectoryOf(SystemPath(side)));
    // The operator is shown whole paths; the store's are relative to the working folder.
    const std::string current = platform::CurrentDirectory();
    if (!current.empty() && (folder.empty() || folder[0] != platform::kPathSeparator))
        folder = current + platform::kPathSeparator + folder;
    folder += platform::kPathSeparator;
    folder += "receipts";
    return true;
}

}  // namespace

ReceiptSettings ReadReceiptSettings() {
    ReceiptSettings receipts;
    TSettings settings;
    if (!OpenSettingsToRead(kSettingsName, settings)) return receipts;
    receipts.print = settings.Get(kKeyReceiptPrint, kVtLong).RawLong() != 0;
    receipts.printer = settings.Get(kKeyReceiptPrinter, kVtText).ToText().CStr();
    // Keys that are not there keep their defaults: a till's settings gain these lines only when
    // they are set.
    const std::string width = settings.Get(kKeyReceiptWidth, kVtText).ToText().CStr();
    if (!width.empty()) receipts.widthMm = width == "58" ? 58 : width == "80" ? 80 : 0;
    receipts.header = ReceiptHeader(settings.Get(kKeyReceiptHeader, kVtText).ToText().CStr());
    return receipts;
}

Status SetReceiptPrinting(TTill& till, bool on) {
    TTillUnit unit(till, kNeedsNoTable);
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) return Status::kNothingDone;
    settings.Set(kKeyReceiptPrint, TVariant(on ? 1L : 0L));
    if (!settings.Save(unit)) return Status::kNothingDone;
    return unit.Commit();
}

PrintoutSaved SavePrintout(TTill& till, const std::string& stem, const std::string& pdf) {
    PrintoutSaved saved;
    std::string folder;
    if (!ReceiptsFolder(till, folder)) {
        saved.error = platform::kErrorNotFound;
        return saved;
    }
    saved.path = folder;
    saved.error = platform::MakeDirectory(folder);
    for (int n = 1; saved.error == 0; ++n) {
        if (n > kMostCopies) {
            saved.error = platform::kErrorAccessDenied;
            break;
        }
        saved.path = folder + platform::kPathSeparator + stem;
        if (n > 1) saved.path.append("-").append(std::to_string(n));
        saved.path += ".pdf";
        if (platform::FileExists(saved.path)) continue;
        // Made new, never through a link: a name taken meanwhile fails rather than being reused.
        platform::File file;
        saved.error = file.Open(saved.path, platform::kAccessReadWrite, platform::kCreateNew,
                                platform::kShareNone);
        if (saved.error == 0) saved.error = file.Write(pdf);
        if (saved.error == 0) saved.error = file.Sync();
        if (saved.error == 0) saved.error = platform::SyncDirectoryOf(saved.path);
        break;
    }
    saved.status = saved.error == 0 ? Status::kDone : Status::kNothingDone;
    return saved;
}
