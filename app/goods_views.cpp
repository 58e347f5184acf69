/*
 * Turns the till's selected group and view into list columns and row positions. SelectView,
 * NextGroupRow and GroupFirstRow look for the group by name with the one goods cursor, so a call
 * can leave it on another row. An empty group or a set search bypasses the lookup, since rows of
 * all groups are then shown.
 */
#include "app/goods_views.h"

#include "app/goods_search.h"
#include "app/schema.h"
#include "db/exchange.h"
#include "foundation/cp1251.h"

namespace {

// The first field of the three level columns, and their type, in each view.
ViewColumn FirstLevelColumn(int32_t view) {
    switch (view) {
        case kStockView:
            return {TString(), GoodsCount(1), kVtLong};
        case kTotalsView:
            return {TString(), GoodsSold(1), kVtLong};
        default:
            return {TString(), GoodsPrice(1), kVtDouble};
    }
}

}  // namespace

std::optional<GoodsViewColumns> SelectView(TTill& till, int32_t view) {
    const TString& group = till.state.currentGroup;
    // A search shows the goods of every group.
    bool allGroups = group.Length() == 0 || Searching(till.state);
    // On an empty table found is false and Find is skipped; for all groups the result is ignored,
    // so the columns come back even without rows.
    bool found = till.goods.MoveFirst();
    if (!allGroups) {
        TVariant key(group);
        found = found && till.goods.Find(&key, kGoodsGroupName, 1, 0);
        if (!found) return std::nullopt;
    }
    // Written only after the group was found, so a refused call keeps the old view.
    till.state.viewMode = view;
    till.state.shownView = view;

    static const char* const kLevelHeaders[3] = {"кол. 1"_w, "кол. 2"_w, "кол. 3"_w};
    ViewColumn first = FirstLevelColumn(view);
    GoodsViewColumns columns;
    columns[0] = {TString("Имя"_w), kGoodsDescription, kVtText};
    for (int k = 1; k <= 3; ++k) {
        TString header(kLevelHeaders[k - 1]);
        if (!allGroups) ExchangeText(GoodsPriceName(k), header, till.goods.GetRecordset(), 0);
        // The three level fields are consecutive: k = 3 takes first.field + 2.
        columns[k] = {header, first.field + k - 1, first.type};
    }
    return columns;
}

IRecordset* GoodsListRows(TTill& till) {
    return till.goods.GetRecordset();
}

int32_t NextGroupRow(TTill& till, int32_t from) {
    if (till.state.currentGroup.Length() == 0 || Searching(till.state)) return kEveryRowShown;
    TVariant key(till.state.currentGroup);
    if (!till.goods.Find(&key, kGoodsGroupName, 1, from)) return -1;
    return till.goods.GetRecordset()->GetPosition();
}

int32_t GroupFirstRow(TTill& till) {
    if (till.state.currentGroup.Length() == 0 || Searching(till.state)) return 1;
    TVariant key(till.state.currentGroup);
    if (!till.goods.Find(&key, kGoodsGroupName, 1, 0)) return 1;
    // The position counts from 0, the result from 1: position 4 gives row 5.
    return till.goods.GetRecordset()->GetPosition() + 1;
}
