#include "app/schema.h"

#include "db/database.h"
#include "foundation/tvariant.h"
#include "storage/catalogue.h"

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

void EnsureSchema() {
    if (kBuildBackend != kBackendTextStore) return;
    TDatabase* database = NewDatabase(kBackendTextStore);
    if (!database) return;
    if (!database->Open(kDatabaseName, "", "")) {
        DropDatabase(kDatabaseName);
        if (CreateDatabase(kDatabaseName, SchemaTables()) &&
            !database->Open(kDatabaseName, "", "")) {
            DropDatabase(kDatabaseName);
        }
    }
    database->Close();
    ReleaseDatabase(&database);
}
