/*
 * Decides which goods rows the list shows and which group a line goes under. A search text in the
 * till's state overrides the selected group. The row filter, its column hint and LineGroup all ask
 * Searching, so clearing the text brings the selected group back.
 */
#include "app/goods_search.h"

#include "app/schema.h"
#include "db/exchange.h"
#include "db/fields.h"
#include "foundation/text_compare.h"

void SetSearch(TTill& till, const TString& text) {
    till.state.search = text;
}

bool Searching(const TillState& state) {
    return state.search.Length() > 0;
}

bool ShownInList(const TillState& state, TFields* row) {
    if (Searching(state)) {
        const TVariant* name = row ? row->GetValue(kGoodsDescription) : nullptr;
        return name && name->GetType() == kVtText && HoldsText(name->Text(), state.search.CStr());
    }
    // A row without a group value is shown even while a group is selected.
    const TVariant* group = row ? row->GetValue(kGoodsGroupName) : nullptr;
    if (!group || state.currentGroup.Length() == 0) return true;
    return VariantsMatch(TVariant(state.currentGroup), *group);
}

// Takes the same branches as ShownInList, so the two must change together.
int32_t ShownInListColumn(const TillState& state) {
    if (Searching(state)) return kGoodsDescription;
    return state.currentGroup.Length() == 0 ? -1 : kGoodsGroupName;
}

TString LineGroup(const TillState& state, const TString& goodsGroup) {
    return Searching(state) ? goodsGroup : state.currentGroup;
}

TString GoodsTitle(TTill& till, uint32_t id) {
    if (!till.FindGoods(static_cast<int32_t>(id))) return TString();
    TString group, description;
    // Both texts come from the row that FindGoods has just made current.
    ExchangeText(kGoodsGroupName, group, till.goods.GetRecordset(), 0);
    ExchangeText(kGoodsDescription, description, till.goods.GetRecordset(), 0);
    TString title = group;
    if (title.Length() > 0) title.Append(": ");
    title.Append(description);
    return title;
}
