#pragma once

#include "graphics/CGGeometry.h"

#include <optional>
#include <string>

class QVWValuePicker;

// The columns and rows of a value picker. All but the last are required.
class QVWValuePickerDataSource {
public:
    virtual ~QVWValuePickerDataSource() = default;
    virtual long numOfColumnInValuePicker(QVWValuePicker&) = 0;
    virtual long valuePickerNumOfRowInColumn(QVWValuePicker&, long column) = 0;
    virtual std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) = 0;
    // The unit shown beside the column's middle row; nothing for none.
    virtual std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long column) = 0;
    // How far the unit label moves from the column's centre.
    virtual CGPoint valuePickerOffsetForTitleAtColumn(QVWValuePicker&, long column) = 0;
    // Optional: an x that moves the column's row texts sideways.
    virtual std::optional<CGPoint> valuePickerOffsetForValueStringAtColumn(QVWValuePicker&, long) { return std::nullopt; }
};

// Optional.
class QVWValuePickerDelegate {
public:
    virtual ~QVWValuePickerDelegate() = default;
    // A wheel came to rest with the row in its middle.
    virtual void valuePickerDidSelectRowInColumn(QVWValuePicker&, long /*row*/, long /*column*/) { }
};
