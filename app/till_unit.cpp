#include "app/till_unit.h"

#include "app/schema.h"

namespace {

// The till's tables, opened again after a rollback; an operation on the settings alone changes
// none of them, and leaves them as they are.
std::vector<TOperationTable> TablesOf(TTill& till, unsigned needs) {
    if (needs == kNeedsNoTable) return {};
    return {{&till.goods, kGoodsTable, (needs & kNeedsGoods) != 0},
            {&till.order, kOrderTable, (needs & kNeedsOrder) != 0},
            {&till.journal, kJournalTable, (needs & kNeedsJournal) != 0}};
}

}  // namespace

TTillUnit::TTillUnit(TTill& till, unsigned needs)
    : TOperation(till.goods.GetDatabase(), TablesOf(till, needs)) {}
