/*
 * Looks up row values; a name goes through the owner's index, whose -1 yields null.
 */
#include "db/fields.h"

#include "dbapi/database_api.h"

TVariant* TFields::GetValue(const TString& name) {
    return m_owner ? GetValue(m_owner->GetFieldIndex(name)) : nullptr;
}

TVariant* TFields::GetValue(int32_t index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_values[static_cast<std::size_t>(index)];
}
