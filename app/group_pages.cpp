#include "app/group_pages.h"

#include "app/schema.h"
#include "db/exchange.h"
#include "db/fields.h"

GroupPage ReadGroupPage(TWcConnection& goods, int32_t offset) {
    GroupPage page;
    goods.MoveFirst();
    TString previous;
    int32_t seen = 0;
    int slot = 0;
    while (!goods.IsEOF()) {
        // Each row read only as far as its group name.
        TFields* row = goods.GetRecordset()->Fetch(kGoodsGroupName);
        const TVariant* group = row ? row->GetValue(kGoodsGroupName) : nullptr;
        TString name = !group                        ? TString()
                       : group->GetType() == kVtText ? TString(group->Text())
                                                     : group->ToText();
        if (!name.Equals(previous)) {
            if (slot == 8) break;
            if (seen >= offset) page.captions[slot++] = name;
            ++seen;
            previous = name;
        }
        goods.MoveNext();
    }
    if (slot < 7) page.allSlot = slot + 1;
    goods.MoveFirst();
    return page;
}

GroupPage ReadGroupPage(TTill& till) {
    return ReadGroupPage(till.goods, till.state.groupPageOffset);
}

void SelectGroup(TTill& till, const TString& group) {
    till.state.currentGroup = group;
    till.state.search = TString();
}

void ShowPreviousGroups(TTill& till) {
    till.state.groupPageOffset = PreviousPageOffset(till.state.groupPageOffset);
}

void ShowNextGroups(TTill& till) {
    till.state.groupPageOffset = NextPageOffset(till.state.groupPageOffset);
}

int32_t PreviousPageOffset(int32_t offset) {
    return offset < 2 ? 0 : offset - 2;
}

int32_t NextPageOffset(int32_t offset) {
    return offset + 2;
}
