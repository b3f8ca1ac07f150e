#pragma once

#include "QVDeviceManager/Interface/Model/QVEProductInfo.h"
#include "uikit/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class QVDevice;
class UIImageView;
class UILabel;

// One found device in the choose list: its name, the "nearest" tag on the first row, and a
// check mark that follows the selection.
class _QVWBSBSDVDeviceCell : public UITableViewCell {
public:
    static constexpr const char* kNearestTag = "(离你最近)";

    _QVWBSBSDVDeviceCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    // The product information and the flag do not change the row.
    void setUpWithRawDeviceInfo(const std::shared_ptr<QVDevice>& device, const std::optional<QVEProductInfo>& productInfo,
        bool isUseProductInfoName, bool showTagView);
    void setSelected(bool selected, bool animated) override;

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& detailLabel() const { return m_detailLabel; }
    const std::shared_ptr<UIImageView>& selectionIndicator() const { return m_selectionIndicator; }
    const std::shared_ptr<UIView>& bottomLineView() const { return m_bottomLineView; }

private:
    void commonInit();
    void initializedPrivateViews();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_detailLabel;
    std::shared_ptr<UIImageView> m_selectionIndicator;
    std::shared_ptr<UIView> m_bottomLineView;
};
