#pragma once

#include "QVBluetoothUIKit/ValuePickers/QVWWheelPickerView.h"

#include <functional>
#include <memory>

// A heart-rate range on two wheels: the lower wheel always ends one below the chosen upper
// value and the upper wheel starts one above the chosen lower value.
class QVWHeartrateSectionPickerView : public QVWWheelPickerView {
public:
    using ValueBlock = std::function<void(long lower, long upper)>;

    static std::shared_ptr<QVWHeartrateSectionPickerView> make() { return build<QVWHeartrateSectionPickerView>(); }
    QVWHeartrateSectionPickerView();

    long minHeartrate() const { return m_minHeartrate; }
    long maxHeartrate() const { return m_maxHeartrate; }
    // Ignored when min > max.
    void setMinHeartrate(long minHeartrate, long maxHeartrate);
    long currentSelectedMinHeartrate() const { return m_currentSelectedMinHeartrate; }
    long currentSelectedMaxHeartrate() const { return m_currentSelectedMaxHeartrate; }
    long llMinHeartrate() const { return m_llMinHeartrate; }
    long llMaxHeartrate() const { return m_llMaxHeartrate; }
    long hlMinHeartrate() const { return m_hlMinHeartrate; }
    long hlMaxHeartrate() const { return m_hlMaxHeartrate; }
    const std::shared_ptr<UIView>& shortLineView() const { return m_shortLineView; }
    // Called once, on the first confirm that has a value in both wheels.
    void setDidSelectValueBlock(ValueBlock block) { m_didSelectValueBlock = std::move(block); }

    // Does nothing at all unless lower < upper, also once both are held within the range.
    void setUpWithTitle(const std::optional<std::string>& title, long selectedMinHeartrate, long selectedMaxHeartrate);
    void confirm(UIButton* sender) override;
    void layoutSubviews() override;

    long numOfColumnInValuePicker(QVWValuePicker&) override { return 2; }
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long column) override;
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) override;
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long) override;
    std::optional<CGPoint> valuePickerOffsetForValueStringAtColumn(QVWValuePicker&, long column) override;
    void valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column) override;

private:
    void applyRange(long lower, long upper);

    long m_minHeartrate { 30 };
    long m_maxHeartrate { 220 };
    long m_currentSelectedMinHeartrate { 0 };
    long m_currentSelectedMaxHeartrate { 0 };
    long m_llMinHeartrate { 0 };
    long m_llMaxHeartrate { 0 };
    long m_hlMinHeartrate { 0 };
    long m_hlMaxHeartrate { 0 };
    std::shared_ptr<UIView> m_shortLineView;
    ValueBlock m_didSelectValueBlock;
};
