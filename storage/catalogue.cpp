/*
 * Keeps a database as one catalogue file of entries laid end to end, plus a data file per table.
 * EncodeEntry and DecodeNameAndNumber are the two sides of the entry format and must change
 * together. DropDatabase learns which files to remove from LoadCatalogue, so the catalogue has to
 * outlive the data files. CreateDatabase undoes a failed creation by dropping it, while
 * RebuildCatalogue leaves the old catalogue in place until a complete new one can replace it.
 */
#include "storage/catalogue.h"

#include "dbapi/value_codec.h"
#include "platform/files.h"
#include "storage/paths.h"
#include "storage/row_checksums.h"
#include "storage/table_file.h"

namespace {

void TouchDataFile(const TString& table) {
    TFile file(TablePath(table), platform::kAccessReadWrite, platform::kOpenAlways,
               platform::kShareNone);
}

// Takes one text and one 16-bit number off the front of the buffer, so repeated calls walk through
// the catalogue. The outputs are set only once both values have decoded.
bool DecodeNameAndNumber(TString& buffer, TString& name, int32_t& number) {
    TVariant text, count;
    if (!DecodeValue(text, buffer, kVtText)) return false;
    if (!DecodeValue(count, buffer, kVtShort)) return false;
    name = TString(text.Text());
    // The low 16 bits are read as signed: a stored 0xFFFF becomes -1, which LoadCatalogue refuses
    // as a column count.
    number = static_cast<int16_t>(count.RawLong() & 0xFFFF);
    return true;
}

}  // namespace

int LoadCatalogue(const TString& database, TableDefList& list) {
    if (database.Length() == 0) return 0;
    TTableFile file;
    if (!file.Open(CataloguePath(database))) return 0;
    TString buffer;
    uint32_t length = file.GetLength();
    if (length == 0 || !file.ReadAt(0, length, buffer) || buffer.Length() == 0) return 0;
    std::size_t before = list.size();
    while (buffer.Length() > 0) {
        TTableDef def;
        int32_t columns = 0;
        if (!DecodeNameAndNumber(buffer, def.name, columns) || columns < 0) break;
        // A name that is not plain would send the data file out of the store: damage.
        if (!IsPlainName(def.name)) break;
        bool complete = true;
        for (int32_t i = 0; i < columns && complete; ++i) {
            TString column;
            int32_t type = 0;
            complete = DecodeNameAndNumber(buffer, column, type);
            if (complete) def.fields.push_back(std::make_unique<TFieldType>(column, type, 0));
        }
        // The half-read definition is discarded here, but entries already moved into the list
        // stay.
        if (!complete) break;
        def.columnCount = columns;
        TouchDataFile(def.name);
        list.push_back(std::move(def));
    }
    // The caller's list may already hold tables, so success is judged by growth and not by size.
    return list.size() > before ? 1 : 0;
}

namespace {

// The catalogue entry of a definition; false for one without a name, columns or a descriptor.
bool EncodeEntry(const TTableDef& def, TString& entry) {
    // A refusal further down can leave part of an entry in the string, so callers must discard it
    // on false.
    if (def.name.Length() == 0 || def.fields.empty() || def.columnCount == 0) return false;
    EncodeValue(entry, TVariant(def.name), kVtText);
    EncodeValue(entry, TVariant(kVtShort).SetShort(static_cast<short>(def.columnCount)), kVtShort);
    for (int32_t i = 0; i < def.columnCount; ++i) {
        // The column count governs, not the vector: a count of 3 with 2 fields finds no descriptor
        // at index 2 and is refused, while fields beyond the count are not written.
        const TFieldType* field =
            static_cast<std::size_t>(i) < def.fields.size() ? def.fields[i].get() : nullptr;
        if (!field) return false;
        EncodeValue(entry, TVariant(field->GetName()), kVtText);
        EncodeValue(entry, TVariant(kVtShort).SetShort(static_cast<short>(field->GetType())),
                    kVtShort);
    }
    return true;
}

}  // namespace

int CreateDatabase(const TString& database, const TableDefList& list) {
    if (database.Length() == 0) return 0;
    TString path = CataloguePath(database);
    {
        TTableFile existing;
        if (existing.Open(path)) return 0;
    }
    TTableFile catalogue;
    if (!catalogue.Create(path)) {
        DropDatabase(database);
        return 0;
    }
    bool all = true;
    for (const TTableDef& def : list) {
        TString entry;
        if (!IsPlainName(def.name) || !EncodeEntry(def, entry)) {
            all = false;
            break;
        }
        // A new empty table: checksums a dropped one left would not be its rows'.
        RemoveFile(TablePath(def.name));
        RemoveFile(ChecksumFilePath(def.name));
        TouchDataFile(def.name);
        if (!catalogue.Append(entry)) {
            all = false;
            break;
        }
    }
    // Closed first because DropDatabase opens the same file again to read it and then deletes it.
    catalogue.Close();
    if (!all) DropDatabase(database);
    return all ? 1 : 0;
}

void DropDatabase(const TString& database) {
    if (database.Length() == 0) return;
    TableDefList tables;
    // Loading also creates data files that are missing; the loop below removes those as well.
    LoadCatalogue(database, tables);
    for (const TTableDef& def : tables) {
        RemoveFile(TablePath(def.name));
        RemoveFile(ChecksumFilePath(def.name));
    }
    // Last, so that a drop cut short still leaves the list of tables for another attempt.
    RemoveFile(CataloguePath(database));
}

Status RebuildCatalogue(const TString& database, const TableDefList& list) {
    if (database.Length() == 0 || list.empty()) return Status::kNothingDone;
    // Every entry is encoded in memory before the disk is touched, so one unusable definition
    // leaves the old catalogue as it was.
    TString body;
    for (const TTableDef& def : list) {
        if (!IsPlainName(def.name) || !EncodeEntry(def, body)) return Status::kNothingDone;
    }
    TString path = CataloguePath(database);
    TString prefix = path;
    prefix.Append(".new-");
    // Must come before CreateUnique, whose new file begins with this same prefix.
    RemoveLeftovers(prefix);
    TFile out;
    if (!out.CreateUnique(prefix)) return Status::kNothingDone;
    // Copied now because Close frees the name, and the rename and the clean-up both need it.
    TString made = out.GetName();
    // Flushed before the rename, so the catalogue's name does not come to stand for bytes that are
    // not yet on disk.
    bool written = out.Write(body, body.Length()) == body.Length() && out.Sync();
    out.Close();
    if (!written || platform::ReplaceFile(SystemPath(made), SystemPath(path)) != 0) {
        RemoveFile(made);
        return Status::kNothingDone;
    }
    for (const TTableDef& def : list) TouchDataFile(def.name);
    return Status::kDone;
}
