/*
 * Keeps three cursors on one database and rebuilds from the stored rows what is held only in
 * memory: the selected group, the next line number and the order's sum. Goods connects first
 * because order and journal attach to the database it holds. The number and the sum are derived
 * only after the order table has been opened.
 */
#include "app/till.h"

#include <algorithm>
#include <climits>

#include "app/sale.h"
#include "app/schema.h"
#include "db/exchange.h"

TTill::~TTill() {
    Close();
}

Status TTill::Open() {
    // The borrowers let go of the database before the goods cursor makes a new one.
    Close();
    goods.Connect(kBuildBackend, kDatabaseName, nullptr, "", "");
    goods.OpenTable(kGoodsTable);
    state.currentGroup = TString();
    if (goods.MoveFirst())
        ExchangeText(kGoodsGroupName, state.currentGroup, goods.GetRecordset(), 0);
    order.Attach(goods.GetDatabase());
    order.OpenTable(kOrderTable);
    journal.Attach(goods.GetDatabase());
    journal.OpenTable(kJournalTable);
    state.nextLineUid = NextLineUid();
    SetOrderSum(*this, OrderTotal(ReadOrder(*this)));
    return DoneIf(TablesNotOpen().empty());
}

std::vector<TString> TTill::TablesNotOpen() {
    std::vector<TString> closed;
    std::pair<TWcConnection*, const char*> tables[] = {
        {&goods, kGoodsTable}, {&order, kOrderTable}, {&journal, kJournalTable}};
    for (auto& [cursor, name] : tables) {
        TRecordset* rs = cursor->GetRecordset();
        if (!cursor->IsTableOpen() || !rs || !rs->IsTableOpen()) closed.push_back(TString(name));
    }
    return closed;
}

int32_t TTill::NextLineUid() {
    int32_t highest = 0;
    for (bool more = order.MoveFirst(); more && !order.IsEOF(); more = order.MoveNext()) {
        int32_t uid = 0;
        if (ExchangeLong(kOrderUid, uid, order.GetRecordset(), 0)) highest = std::max(highest, uid);
    }
    // Stored uids 3, 7 and 5 give 8, and an empty table leaves highest at 0 and gives 1. At
    // INT32_MAX the number stays put, since adding 1 would overflow.
    return highest < INT32_MAX ? highest + 1 : highest;
}

bool TTill::FindGoods(int32_t id) {
    TVariant key(static_cast<long>(id));
    return goods.Find(&key, kGoodsId, 0, 0);
}

void TTill::Close() {
    journal.Disconnect();
    order.Disconnect();
    goods.Disconnect();
}
