#pragma once

#include "BaseViewController/JXDeviceManagerViewController.h"
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"
#include "uikit/UITableViewDataSource.h"
#include "uikit/UITableViewDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class JXBaseSetCellModel;
class UITableView;

// One bound device: its identity, a row per setting its kind offers, the firmware row and the
// unbind button. A setting row opens its screen by class name.
class JXBaseDeviceInfoViewController : public JXDeviceManagerViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Fixed row codes of the screen; setting rows carry their setting-type code.
    static constexpr std::int32_t kDeviceNameRow = 0;
    static constexpr std::int32_t kMacRow = 1;
    static constexpr std::int32_t kSerialNumberRow = 2;
    static constexpr std::int32_t kFirmwareRow = 3;
    static constexpr std::int32_t kUnbindRow = 4;
    // The scale's settings, whose screens are not part of this system.
    static constexpr std::uint32_t kScaleUnitSetting = QVSettingCatalog::kScaleUnitSetting;
    static constexpr std::uint32_t kScaleWifiSetting = QVSettingCatalog::kScaleWifiSetting;

    // Setting-type code to the class name of its screen, the catalog's screen column.
    static const std::map<std::uint32_t, std::string>& settingScreenClassTable();

    static const std::vector<std::uint32_t>& braceletSupportSettings();
    static const std::vector<std::uint32_t>& scaleSupportSettings();
    static const std::vector<std::uint32_t>& bloodPressureSupportSettings();
    // The list of the device's kind.
    const std::vector<std::uint32_t>& supportSettings() const;

    void viewDidLoad() override;

    const std::shared_ptr<UITableView>& tableView();
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& dataSourceAry();

    // Fills the identity and firmware values from the device, then reloads the table.
    void reloadData();
    void cellSelect(const std::shared_ptr<JXBaseSetCellModel>& model);
    void unbindClick(const std::shared_ptr<JXBaseSetCellModel>& model);

    long tableViewNumberOfRowsInSection(UITableView& tableView, long section) override;
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void createUI();

    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_dataSourceAry;
};
