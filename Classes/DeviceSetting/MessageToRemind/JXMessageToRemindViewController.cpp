/*
 * Lists one switch per reminder type and matches stored reminders to the rows by type number.
 * setData collects the reminders, buildMapData indexes them by type, and updateUI sets each switch
 * from that index, so setData has to run before updateUI for new data to show. A switch change is
 * sent as a reminder of its own, and after the write the stored settings are read again. The
 * custom type has its own cell, in which an app id can be entered.
 */
#include "DeviceSetting/MessageToRemind/JXMessageToRemindViewController.h"

#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "graphics/UIColor.h"
#include "uikit/UITableView.h"

namespace {

const char* const kInputCellIdentifier = "JXInputStringTableViewCell";
// What a custom reminder relays until the user names another app.
const char* const kDefaultCustomAppId = "jp.naver.line";

} // namespace

JXMessageToRemindViewController::JXMessageToRemindViewController() : JXBaseSettingViewController(JXK7SettingMessageReminderData::kSettingType) { }

std::string JXMessageToRemindViewController::titleWithReminderType(unsigned type)
{
    static const std::map<unsigned, std::string> s_titles { { 1, "来电提醒" }, { 2, "消息提醒" }, { 3, "断连提醒" }, { 4, "短信提醒" },
        { 5, "微信" }, { 6, "QQ" }, { 7, "facebook" }, { 8, "twitter" }, { 9, "line" }, { 10, "gmail" }, { 11, "KakaoTalk" },
        { 12, "whatsapp" }, { 254, "lumo wellness" }, { 255, "自定义" } };
    // Looked up with find so that an unknown type gives an empty title without adding an entry.
    auto it = s_titles.find(type);
    return it == s_titles.end() ? "" : it->second;
}

void JXMessageToRemindViewController::setData(const QVSettingUtil::SettingData& data)
{
    // Set even when no reminder is found below, so an empty list still counts as data received.
    m_hasData = true;
    m_reminders.clear();
    auto add = [this](const QVSettingUtil::Setting& setting) {
        // A setting that is null or of another kind fails the cast and is left out.
        if (auto reminder = std::dynamic_pointer_cast<JXK7SettingMessageReminderData>(setting))
            m_reminders.push_back(reminder);
    };
    // The data may hold a list or a single setting. Anything else leaves the reminders empty, and
    // so all switches off after updateUI.
    if (const auto* list = std::get_if<std::vector<QVSettingUtil::Setting>>(&data))
        for (const auto& setting : *list)
            add(setting);
    else if (const auto* one = std::get_if<QVSettingUtil::Setting>(&data))
        add(*one);
}

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXMessageToRemindViewController::modelAry()
{
    if (m_modelAry.empty()) {
        for (unsigned type : QVSettingUtil::msgRemindTypes()) {
            // The row's code is the reminder type, not its position, so rows are matched by
            // setType here. Only the custom row starts with a text, the app id that switchOn sends
            // along.
            auto row = JXBaseSetCellModel::initModelWithSetType(static_cast<std::int32_t>(type), JXBaseSetCellStyle::TitleValueSwitch,
                titleWithReminderType(type), type == kCustomReminderType ? kDefaultCustomAppId : "");
            m_modelAry.push_back(std::move(row));
        }
    }
    return m_modelAry;
}

void JXMessageToRemindViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    // The identifier is registered before the reload in updateUI, because the custom row dequeues
    // its cell by it.
    tableView()->registerClass<JXInputStringTableViewCell>(kInputCellIdentifier);
    updateUI();
}

void JXMessageToRemindViewController::buildMapData()
{
    // Cleared first so that types no longer stored disappear. The map shares its records with
    // m_reminders, and if a type occurs twice the later one wins.
    m_mapData.clear();
    for (const auto& reminder : m_reminders)
        m_mapData[reminder->reminderType] = reminder;
}

void JXMessageToRemindViewController::updateUI()
{
    buildMapData();
    for (const auto& row : modelAry()) {
        auto stored = m_mapData.find(static_cast<unsigned>(row->setType));
        // A type with no stored reminder shows as off.
        row->switchIsOpne = stored != m_mapData.end() && stored->second->enable;
    }
    tableView()->reloadData();
}

void JXMessageToRemindViewController::updateUIWithResult(JXWriteResult)
{
    // Written or not, the switches show what is stored now.
    setData(settingData());
    // Runs after setData because it rebuilds the map from the reminders just read.
    updateUI();
}

std::shared_ptr<UITableViewCell> JXMessageToRemindViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    const auto& row = modelAry()[static_cast<std::size_t>(indexPath.row)];
    auto self = sharedFrom(this);
    // The custom row reports typed text through a different delegate interface, so it is handled
    // before the ordinary switch cells.
    if (row->setType == static_cast<std::int32_t>(kCustomReminderType)) {
        auto cell = std::dynamic_pointer_cast<JXInputStringTableViewCell>(table.dequeueReusableCellWithIdentifier(kInputCellIdentifier, indexPath));
        if (!cell)
            cell = std::make_shared<JXInputStringTableViewCell>(UITableViewCellStyle::Default, kInputCellIdentifier);
        cell->updateCellWithModel(row);
        cell->setDelegate(std::static_pointer_cast<JXInputStringTableViewCellDelegate>(self));
        return cell;
    }
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(row);
    cell->setDelegate(std::static_pointer_cast<JXBaseSettingViewController>(self));
    return cell;
}

void JXMessageToRemindViewController::switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    if (!cellModle)
        return;
    cellModle->switchIsOpne = on;
    // A fresh record carries just this one type, so the stored reminders keep their old state
    // until they are read again in updateUIWithResult.
    auto reminder = std::make_shared<JXK7SettingMessageReminderData>();
    reminder->reminderType = static_cast<unsigned>(cellModle->setType);
    reminder->enable = on;
    // Only the custom type names its app; for the others the type number is enough.
    if (reminder->reminderType == kCustomReminderType)
        reminder->appId = cellModle->subStr;
    sendData(reminder);
}

void JXMessageToRemindViewController::inputTableViewCellDidInputString(const std::string& text, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    if (!cellModle)
        return;
    auto stored = m_mapData.find(static_cast<unsigned>(cellModle->setType));
    if (stored != m_mapData.end())
        stored->second->appId = text;
}
