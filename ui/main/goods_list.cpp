#include "ui/main/goods_list.h"

#include "app/schema.h"
#include "db/fields.h"

bool CDBListCtrl2::AcceptRow(TFields* row) {
    const TVariant* group = row ? row->GetValue(kGoodsGroupName) : nullptr;
    if (!group || !m_group || m_group->Length() == 0) return true;
    return VariantsMatch(TVariant(*m_group), *group);
}
