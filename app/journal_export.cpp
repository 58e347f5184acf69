#include "app/journal_export.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/schema.h"
#include "app/settings_keys.h"
#include "db/exchange.h"
#include "db/operation.h"
#include "foundation/number_text.h"
#include "foundation/system_path.h"
#include "platform/directories.h"
#include "platform/file.h"

namespace {

struct ExportFile {
    TString name;
    std::string lines;
    std::vector<uint32_t> rows;  // journal rows (from 0) whose lines these are
    bool written = false;
};

// Appends the lines at the end of the file and flushes it. A write that falls short is undone,
// so the file never ends in half a line.
bool AppendLines(const ExportFile& file, int& error) {
    platform::File out;
    if ((error = out.Open(SystemPath(file.name), platform::kAccessReadWrite, platform::kOpenAlways,
                          platform::kShareNone)) != 0)
        return false;
    uint32_t before = 0, position = 0;
    error = out.Length(before);
    if (!error) error = out.Seek(0, before, position);
    if (!error && position != before) error = platform::kErrorBadSeek;
    if (!error) error = out.Write(file.lines);
    if (!error) error = out.Sync();
    if (error) {
        out.Truncate(before);
        out.Sync();
    }
    return error == 0;
}

// Takes the rows whose lines were written out of the journal, keeping the others in order.
bool DropWrittenRows(TWcConnection& journal, const std::vector<bool>& written, bool all) {
    if (all) return journal.ClearTable() != 0;
    int32_t row = 1;
    for (bool gone : written) {
        if (!journal.MoveTo(row)) return false;
        if (!gone) {
            ++row;
            continue;
        }
        int32_t count = journal.GetRecordCount();
        journal.Delete();
        if (journal.GetRecordCount() != count - 1) return false;
    }
    return true;
}

}  // namespace

JournalExportOutcome ExportJournal(TWcConnection& journal, const TSettings& settings) {
    TOperation operation(journal.GetDatabase(), {{&journal, kJournalTable}});
    JournalExportOutcome outcome;
    TString separator = settings.Get(kKeyExportSeparator, kVtText).ToText();
    TString extension(".");
    extension.Append(settings.Get(kKeyExportExtension, kVtText).ToText());

    // The lines of each file, in journal order; files in the order of their first row.
    std::vector<ExportFile> files;
    std::unordered_map<std::string, std::size_t> fileIndex;
    uint32_t rowCount = 0;
    IRecordset* rs = journal.GetRecordset();
    // The rows of one payment follow each other and share their time: name their file once.
    bool anyRow = false;
    int32_t lastMoment = 0;
    TString stem;
    std::size_t fileAt = 0;
    for (journal.MoveFirst(); !journal.IsEOF(); journal.MoveNext(), ++rowCount) {
        int32_t moment = 0, id = 0, level = 0, count = 0, uid = 1;
        double price = 0;
        TString name;
        ExchangeLong(kJournalTime, moment, rs, 0);
        ExchangeLong(kJournalId, id, rs, 0);
        ExchangeText(kJournalName, name, rs, 0);
        ExchangeLong(kJournalLevel, level, rs, 0);
        ExchangeDouble(kJournalPrice, price, rs, 0);
        ExchangeLong(kJournalCount, count, rs, 0);
        ExchangeLong(kJournalUid, uid, rs, 0);
        // Money paid out counts against the takings: price x count summed gives what was taken.
        if (uid == 0) count = static_cast<int32_t>(0u - static_cast<uint32_t>(count));

        if (!anyRow || moment != lastMoment) {
            stem = ExportFileStem(static_cast<uint32_t>(moment));
            TString fileName = stem;
            fileName.Append(extension);
            auto [at, added] = fileIndex.try_emplace(SystemPath(fileName), files.size());
            if (added) files.push_back(ExportFile{fileName, {}, {}, false});
            fileAt = at->second;
            anyRow = true;
            lastMoment = moment;
        }
        ExportFile& file = files[fileAt];
        AppendExportLine(file.lines, stem, id, name, level, price, count, separator);
        file.rows.push_back(rowCount);
    }

    std::vector<bool> written(rowCount, false);
    for (ExportFile& file : files) {
        int error = 0;
        file.written = AppendLines(file, error);
        int32_t n = static_cast<int32_t>(file.rows.size());
        if (file.written) {
            ++outcome.filesWritten;
            outcome.rowsWritten += n;
            for (uint32_t row : file.rows) written[row] = true;
        } else {
            outcome.rowsKept += n;
            if (!outcome.fileError) {
                outcome.fileError = error;
                outcome.failedFile = SystemPath(file.name);
            }
        }
    }
    // A file made by this export is only safe once its name is on the disk too.
    if (outcome.filesWritten > 0) {
        int error = platform::SyncDirectory(".");
        if (error) {
            outcome.fileError = outcome.fileError ? outcome.fileError : error;
            outcome.rowsKept += outcome.rowsWritten;
            outcome.rowsWritten = 0;
            outcome.filesWritten = 0;
            std::fill(written.begin(), written.end(), false);
        }
    }
    // The rows leave the journal in the operation: all the written ones, or (the journal then
    // opened again as it is on disk) none.
    if (rowCount > 0 && outcome.rowsWritten > 0 &&
        !DropWrittenRows(journal, written, outcome.rowsKept == 0))
        operation.Fail();
    if (operation.Commit() != Status::kDone && outcome.rowsWritten > 0)
        outcome.journalUpdated = false;
    return outcome;
}
