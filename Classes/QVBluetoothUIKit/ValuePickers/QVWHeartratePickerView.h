#pragma once

#include "QVBluetoothUIKit/ValuePickers/QVWWheelPickerView.h"

#include <functional>
#include <memory>
#include <optional>

class NSAttributedString;
class QVWHeartratePickerView;
class UIColor;
class UILabel;

// Both optional.
class QVWHeartratePickerViewDataSource {
public:
    virtual ~QVWHeartratePickerViewDataSource() = default;
    // A tag beside the heart rate in the middle (a zone's name, say); none or empty hides it.
    virtual std::shared_ptr<NSAttributedString> heartratePickerHeartrateTagLabelForHeartrate(QVWHeartratePickerView&, long) { return nullptr; }
    // Nothing keeps the tag's background as it is; a null colour makes it clear.
    virtual std::optional<std::shared_ptr<UIColor>> heartratePickerHeartrateTagBackgroundColorForHeartrate(QVWHeartratePickerView&, long)
    {
        return std::nullopt;
    }
};

// A heart rate between minHeartrate and maxHeartrate, with an optional tag beside it.
class QVWHeartratePickerView : public QVWWheelPickerView {
public:
    using ValueBlock = std::function<void(long heartrate)>;

    static std::shared_ptr<QVWHeartratePickerView> make() { return build<QVWHeartratePickerView>(); }
    QVWHeartratePickerView();

    long minHeartrate() const { return m_minHeartrate; }
    long maxHeartrate() const { return m_maxHeartrate; }
    // Ignored when min > max.
    void setMinHeartrate(long minHeartrate, long maxHeartrate);
    std::shared_ptr<QVWHeartratePickerViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<QVWHeartratePickerViewDataSource>& dataSource) { m_dataSource = dataSource; }
    // Called once, on the first confirm.
    void setDidSelectValueBlock(ValueBlock block) { m_didSelectValueBlock = std::move(block); }
    const std::shared_ptr<UILabel>& tagLabel() const { return m_tagLabel; }

    // The rate is held within the range.
    void setUpWithTitle(const std::optional<std::string>& title, long selectedHeartrate);
    void confirm(UIButton* sender) override;
    void layoutSubviews() override;

    long numOfColumnInValuePicker(QVWValuePicker&) override { return 1; }
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long) override { return m_maxHeartrate - m_minHeartrate + 1; }
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) override;
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long) override { return std::string("bpm"); }
    void valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column) override;

private:
    void updateTagForRow(long row);
    void placeTag();

    long m_minHeartrate { 30 };
    long m_maxHeartrate { 220 };
    std::weak_ptr<QVWHeartratePickerViewDataSource> m_dataSource;
    ValueBlock m_didSelectValueBlock;
    std::shared_ptr<UILabel> m_tagLabel;
    CGSize m_tagTextSize;
};
