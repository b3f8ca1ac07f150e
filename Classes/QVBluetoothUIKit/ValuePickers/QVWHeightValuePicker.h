#pragma once

#include "QVBluetoothUIKit/ValuePickers/QVWWheelPickerView.h"

#include <functional>
#include <memory>
#include <string>

class QVWHeightValuePicker;

// A delegate that is set takes the height instead of the block.
class QVWHeightValuePickerDelegate {
public:
    virtual ~QVWHeightValuePickerDelegate() = default;
    virtual void heightValuePicker(QVWHeightValuePicker&, long height) = 0;
};

// A body height between minHeight and maxHeight, in the unit shown beside it.
class QVWHeightValuePicker : public QVWWheelPickerView {
public:
    using ValueBlock = std::function<void(long height)>;

    static std::shared_ptr<QVWHeightValuePicker> make() { return build<QVWHeightValuePicker>(); }

    long minHeight() const { return m_minHeight; }
    long maxHeight() const { return m_maxHeight; }
    // Ignored when min > max.
    void setMinHeight(long minHeight, long maxHeight);
    const std::string& unit() const { return m_unit; }
    void setUnit(std::string unit);
    std::shared_ptr<QVWHeightValuePickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWHeightValuePickerDelegate>& delegate) { m_delegate = delegate; }
    // Called once, on the first confirm, when no delegate is set.
    void setDidSelectValueBlock(ValueBlock block) { m_didSelectValueBlock = std::move(block); }
    // The height is held within the range.
    void setUpWithTitle(const std::optional<std::string>& title, long selectedHeight);
    void confirm(UIButton* sender) override;

    long numOfColumnInValuePicker(QVWValuePicker&) override { return 1; }
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long) override { return m_maxHeight - m_minHeight + 1; }
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) override;
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long) override { return m_unit; }

private:
    long m_minHeight { 0 };
    long m_maxHeight { 500 };
    std::string m_unit { "cm" };
    std::weak_ptr<QVWHeightValuePickerDelegate> m_delegate;
    ValueBlock m_didSelectValueBlock;
};
