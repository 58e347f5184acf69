#include "app/till.h"

#include "app/schema.h"
#include "db/exchange.h"

TTill::~TTill() {
    Close();
}

int TTill::Open() {
    goods.Connect(kBuildBackend, kDatabaseName, nullptr, "", "");
    int opened = goods.OpenTable(kGoodsTable);
    state.currentGroup = TString();
    if (goods.MoveFirst())
        ExchangeText(kGoodsGroupName, state.currentGroup, goods.GetRecordset(), 0);
    order.Attach(goods.GetDatabase());
    opened &= order.OpenTable(kOrderTable);
    journal.Attach(goods.GetDatabase());
    opened &= journal.OpenTable(kJournalTable);
    return opened;
}

void TTill::Close() {
    journal.Disconnect();
    order.Disconnect();
    goods.Disconnect();
}
