#include "app/till.h"

#include <algorithm>
#include <climits>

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
    state.nextLineUid = NextLineUid();
    return opened;
}

int32_t TTill::NextLineUid() {
    int32_t highest = 0;
    for (bool more = order.MoveFirst(); more && !order.IsEOF(); more = order.MoveNext()) {
        int32_t uid = 0;
        if (ExchangeLong(kOrderUid, uid, order.GetRecordset(), 0)) highest = std::max(highest, uid);
    }
    return highest < INT32_MAX ? highest + 1 : highest;
}

bool TTill::FindGoods(int32_t id) {
    TVariant key(static_cast<long>(id));
    return goods.Find(&key, kGoodsId, 0, 0) == 1;
}

void TTill::Close() {
    journal.Disconnect();
    order.Disconnect();
    goods.Disconnect();
}
