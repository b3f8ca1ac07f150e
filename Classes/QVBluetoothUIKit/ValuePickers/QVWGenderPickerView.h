/*
 * A picker with one wheel of two fixed rows, where the row number doubles as the gender type.
 * setUpWithTitle selects the starting row and confirm reports the one selected at the end.
 */
#pragma once

#include "QVBluetoothUIKit/ValuePickers/QVWWheelPickerView.h"

#include <functional>
#include <memory>

// Female (0) or male (1) on one wheel.
class QVWGenderPickerView : public QVWWheelPickerView {
public:
    using ValueBlock = std::function<void(long genderType)>;

    static std::shared_ptr<QVWGenderPickerView> make() { return build<QVWGenderPickerView>(); }

    // Called once, on the first confirm.
    void setDidSelectValueBlock(ValueBlock block) { m_didSelectValueBlock = std::move(block); }
    // Type 0 selects female, any other male.
    void setUpWithTitle(const std::optional<std::string>& title, long selectedGenderType);
    void confirm(UIButton* sender) override;

    long numOfColumnInValuePicker(QVWValuePicker&) override { return 1; }
    // Must match the row texts, which give row 0 one word and any other row the second.
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long) override { return 2; }
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) override;
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long) override { return std::string(); }

private:
    // Confirm empties this before calling it, so a repeated confirm just closes the picker.
    ValueBlock m_didSelectValueBlock;
};
