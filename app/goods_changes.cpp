#include "app/goods_changes.h"

#include "app/schema.h"
#include "db/exchange.h"
#include "foundation/c_number.h"
#include "foundation/cp1251.h"
#include "foundation/format.h"
#include "foundation/number_text.h"

namespace {

const char* const kCrLf = "\r\n";

}  // namespace

bool FindGoods(TTill& till, uint32_t id) {
    TVariant key(static_cast<long>(static_cast<int32_t>(id)));
    return till.goods.Find(&key, kGoodsId, 0, 0) == 1;
}

std::optional<StockChange> BeginStockChange(TTill& till, bool onCell, uint32_t id,
                                            const TString& cellText) {
    StockChange change;
    change.prompt = TString("----- ПОМЕНЯТЬ ОСТАТОК -----"_w);
    change.prompt.Append(kCrLf);
    change.prompt.Append("прибавить к остатку: "_w);
    if (!onCell) return change;
    if (!FindGoods(till, id)) return std::nullopt;
    IRecordset* rs = till.goods.GetRecordset();
    change.prompt.Append(cellText);
    change.prompt.Append(kCrLf);
    change.old = TextToInt(cellText.CStr());
    TString group, description;
    ExchangeText(kGoodsGroupName, group, rs, 0);
    ExchangeText(kGoodsDescription, description, rs, 0);
    change.prompt.Append(group);
    change.prompt.Append(": ");
    change.prompt.Append(description);
    return change;
}

int32_t NewStockCount(int32_t old, double typed) {
    int32_t count = TruncateToLong(static_cast<double>(old) + typed);
    return count < 0 ? 0 : count;
}

std::optional<TString> TakeBackPrompt(TTill& till, uint32_t id, int32_t level) {
    if (!FindGoods(till, id)) return std::nullopt;
    IRecordset* rs = till.goods.GetRecordset();
    TString description, priceName;
    int32_t sold = 0;
    ExchangeText(kGoodsDescription, description, rs, 0);
    ExchangeText(GoodsPriceName(level), priceName, rs, 0);
    ExchangeLong(GoodsSold(level), sold, rs, 0);
    if (description.Length() == 0 || priceName.Length() == 0) return std::nullopt;
    TString prompt("----- ПОМЕНЯТЬ ИТОГ -----"_w);
    prompt.Append(kCrLf);
    prompt.Append("вычесть от итога: "_w);
    TString count;
    FormatEx(count, "%L", sold);
    prompt.Append(count);
    prompt.Append(kCrLf);
    for (const TString* part : {&till.state.currentGroup, &description, &priceName}) {
        prompt.Append(*part);
        prompt.Append(" ");
    }
    return prompt;
}

int StoreEditedCell(TTill& till, uint32_t id, int32_t field, int32_t type, const TString& text) {
    if (!till.state.editorMode || id == 0 || !FindGoods(till, id)) return 0;
    IRecordset* rs = till.goods.GetRecordset();
    if (type == kVtLong) {
        int32_t count = TextToInt(text.CStr());
        ExchangeLong(field, count, rs, 1);
    } else if (type == kVtDouble) {
        double price = LeadingNumber(text.CStr());
        ExchangeDouble(field, price, rs, 1);
    }
    return till.goods.Update();
}
