/*
 * Walks a model table from the top, comparing or searching each row's text, and stops at the first
 * hit.
 */
#include "QVDeviceManager/ConstantConversion/QVModelRow.h"

#include "foundation/NSString.h"

const QVModelRow* QVModelRow::firstMatch(std::span<const QVModelRow> rows, const std::string& model)
{
    for (const QVModelRow& row : rows) {
        if (row.match == Match::Is ? model == row.text : containsString(model, row.text))
            return &row;
    }
    return nullptr;
}
