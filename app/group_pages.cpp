/*
 * Reads a page of group captions in one pass over the goods and keeps the selection and page
 * offset in the till's state. A group is counted wherever the name differs from the row before.
 * Rows of one group must therefore lie together, or its caption repeats.
 */
#include "app/group_pages.h"

#include "app/schema.h"
#include "db/exchange.h"

GroupPage ReadGroupPage(TWcConnection& goods, int32_t offset) {
    GroupPage page;
    goods.MoveFirst();
    // Starting empty, it makes leading rows without a group name give no caption.
    TString previous;
    int32_t seen = 0;
    int slot = 0;
    while (!goods.IsEOF()) {
        // Each row read only as far as its group name.
        TString name;
        ExchangeText(kGoodsGroupName, name, goods.GetRecordset(), 0, kGoodsGroupName);
        if (!name.Equals(previous)) {
            if (slot == 8) break;
            if (seen >= offset) page.captions[slot++] = name;
            ++seen;
            previous = name;
        }
        goods.MoveNext();
    }
    // Three captions give allSlot 4; seven or eight leave it unchanged.
    if (slot < 7) page.allSlot = slot + 1;
    goods.MoveFirst();
    return page;
}

GroupPage ReadGroupPage(TTill& till) {
    return ReadGroupPage(till.goods, till.state.groupPageOffset);
}

void SelectGroup(TTill& till, const TString& group) {
    till.state.currentGroup = group;
    // A search left set would override the group just chosen.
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
