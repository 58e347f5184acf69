/*
 * Holds the expected layout of the three tables and compares the store with it. EnsureSchema runs
 * at the start: it lets the store recover first, then accepts the catalogue, completes it or
 * leaves it alone. DamagedTables changes no table and names those that cannot be used, by
 * catalogue entry and by trying to open each one. Both rest on SchemaTables and SameColumns, so a
 * change of layout there changes what counts as a match.
 */
#include "app/schema.h"

#include "db/database.h"
#include "db/recordset.h"
#include "foundation/tvariant.h"

// The order of the fields is binding: it must agree with the column enums, since rows are reached
// by position. For example price2 is the eighth field, position 7, which is what GoodsPrice(2)
// gives. The order of the tables matters too, because EnsureSchema compares them one by one from
// the front.
TableDefList SchemaTables() {
    TableDefList list;
    list.push_back(MakeTableDef(kGoodsTable, {{"id", kVtLong},
                                              {"groupName", kVtText},
                                              {"priceName1", kVtText},
                                              {"priceName2", kVtText},
                                              {"priceName3", kVtText},
                                              {"description", kVtText},
                                              {"price1", kVtDouble},
                                              {"price2", kVtDouble},
                                              {"price3", kVtDouble},
                                              {"cnt1", kVtLong},
                                              {"cnt2", kVtLong},
                                              {"cnt3", kVtLong},
                                              {"realisation1", kVtLong},
                                              {"realisation2", kVtLong},
                                              {"realisation3", kVtLong},
                                              {"modify", kVtByte}}));
    list.push_back(MakeTableDef(kOrderTable, {{"id", kVtLong},
                                              {"realisationName", kVtText},
                                              {"realisationIndex", kVtLong},
                                              {"realisationPrice", kVtDouble},
                                              {"realisationCount", kVtLong},
                                              {"uid", kVtLong},
                                              {"type", kVtLong}}));
    list.push_back(MakeTableDef(kJournalTable, {{"dt_rel", kVtLong},
                                                {"id", kVtLong},
                                                {"realisationName", kVtText},
                                                {"realisationIndex", kVtLong},
                                                {"realisationPrice", kVtDouble},
                                                {"realisationCount", kVtLong},
                                                {"uid", kVtLong},
                                                {"type", kVtLong}}));
    return list;
}

namespace {

// Two definitions match only if the table name, the number of columns and each field's name and
// type agree in the same order; the same fields in another order do not match.
bool SameColumns(const TTableDef& a, const TTableDef& b) {
    if (!a.name.Equals(b.name) || a.columnCount != b.columnCount ||
        a.fields.size() != b.fields.size())
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        // An empty field slot on either side counts as a difference, and is tested first because
        // the names and types are read through these pointers.
        if (!a.fields[i] || !b.fields[i] ||
            !a.fields[i]->GetName().Equals(b.fields[i]->GetName()) ||
            a.fields[i]->GetType() != b.fields[i]->GetType())
            return false;
    }
    return true;
}

// The result points into the catalogue passed in, so it is valid only while that list lives
// unchanged; null means the table has no entry.
const TTableDef* EntryOf(const TableDefList& catalogue, const TString& name) {
    for (const TTableDef& def : catalogue) {
        if (def.name.Equals(name)) return &def;
    }
    return nullptr;
}

}  // namespace

int EnsureSchema() {
    std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
    if (!store) return 0;
    // A unit left half-done is undone first; one that cannot be is left for the operator.
    if (store->Recover(kDatabaseName).status != RecoverOutcome::Status::kRecovered) return 0;
    TableDefList present;
    // A catalogue that is there but cannot be opened is not rewritten: the start says why.
    if (store->ReadCatalogue(kDatabaseName, present) == CatalogueRead::kUnopenable) return 0;
    TableDefList schema = SchemaTables();
    // Counts how many tables match from the front, stopping at the first difference or at the end
    // of the shorter list.
    std::size_t same = 0;
    while (same < present.size() && same < schema.size() &&
           SameColumns(present[same], schema[same]))
        ++same;
    // Tables that follow the three matching ones are not looked at, and the catalogue is accepted
    // as it is.
    if (same == schema.size()) return 1;
    // The entries there are the schema's first ones and the rest are missing or cut off (a new
    // store has none): the catalogue is written anew, and every data file is kept.
    if (same == present.size())
        return store->RebuildCatalogue(kDatabaseName, schema) == Status::kDone ? 1 : 0;
    // Reached when an entry differs. With the goods table right and a foreign second entry, same
    // is 1 but present holds 2, so nothing is rewritten; with just the goods table present both
    // are 1 and the rebuild above runs.
    return 0;
}

std::vector<TString> DamagedTables() {
    std::vector<TString> damaged;
    TableDefList present;
    std::unique_ptr<STORE_API> store = NewStoreApi(kBuildBackend);
    // Without a store the list stays empty, no entry is found below and all three tables are
    // reported.
    if (store) store->ReadCatalogue(kDatabaseName, present);
    TDatabase database(kBuildBackend);
    bool open = database.Open(kDatabaseName, "", "");
    for (const TTableDef& table : SchemaTables()) {
        const TTableDef* entry = EntryOf(present, table.name);
        // The data file is tried only when the entry is there and matches; a failed open of the
        // database makes every table unusable.
        bool usable = open && entry && SameColumns(*entry, table);
        if (usable) {
            TRecordset* rs = database.CreateRecordset(1);
            usable = rs->Open(table.name);
            // The recordset is released whether or not it opened, and before the database it came
            // from is closed.
            rs->Release();
        }
        if (!usable) damaged.push_back(table.name);
    }
    database.Close();
    return damaged;
}
