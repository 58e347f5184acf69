/*
 * Computes the text room of a goods row and finds fields by name, both by walking kGoodsFields.
 */
#include "office/goods_fields.h"

#include "foundation/tvariant.h"

uint32_t GoodsTextRoom() {
    uint32_t used = 0;
    for (const GoodsField& field : kGoodsFields)
        used += field.type == kVtText ? 1u : static_cast<uint32_t>(FixedTypeSize(field.type));
    return kGoodsRowWidth - used;
}

const GoodsField* FindGoodsField(std::string_view name) {
    for (const GoodsField& field : kGoodsFields)
        if (name == field.name) return &field;
    // The barcode column is tried apart from the table, so GoodsTextRoom does not count it.
    return name == kBarcodeSheetColumn.name ? &kBarcodeSheetColumn : nullptr;
}
