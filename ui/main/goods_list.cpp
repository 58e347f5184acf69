#include "ui/main/goods_list.h"

#include "app/schema.h"
#include "db/fields.h"
#include "ui/main/program_state.h"

bool CDBListCtrl2::AcceptRow(TFields* row) {
    const TVariant* group = row ? row->GetValue(kGoodsGroupName) : nullptr;
    if (!group || g_currentGroup.Length() == 0) return true;
    return VariantsMatch(TVariant(g_currentGroup), *group);
}
