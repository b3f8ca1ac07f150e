/*
 * Offers the languages as a check list whose row order differs from the numeric order of the
 * codes. kLanguageOrder translates both ways: rowTitle and storeRow index it by row, and
 * currentRow searches it for the stored code. storeRow changes the record without sending it.
 */
#include "DeviceSetting/LanguageSetting/JXLanguageSettingViewController.h"

#include "JXBluetooth/JXK7SettingLanguageData.h"

#include <algorithm>

namespace {

// Row index to language code: row 1 is code 5, "法语". Its length has to agree with rowCount, as
// rows index it unchecked.
const std::vector<unsigned> kLanguageOrder { 0, 5, 3, 2, 4, 1 };

} // namespace

JXLanguageSettingViewController::JXLanguageSettingViewController() : JXCheckListSettingViewController(JXK7SettingLanguageData::kSettingType) { }

std::string JXLanguageSettingViewController::languageStringWithCode(unsigned code)
{
    static const char* const s_names[] = { "中文简体", "中文繁体", "英语", "日文", "韩语", "法语" };
    // The array position is the code, so new names belong at the end.
    return code < std::size(s_names) ? s_names[code] : "";
}

const std::vector<unsigned>& JXLanguageSettingViewController::dataSource()
{
    if (m_dataSource.empty())
        m_dataSource = kLanguageOrder;
    return m_dataSource;
}

void JXLanguageSettingViewController::viewDidLoad()
{
    JXCheckListSettingViewController::viewDidLoad();
    updateUI();
}

std::string JXLanguageSettingViewController::rowTitle(long row) const
{
    return languageStringWithCode(kLanguageOrder[static_cast<std::size_t>(row)]);
}

std::optional<long> JXLanguageSettingViewController::currentRow() const
{
    auto language = dataAs<JXK7SettingLanguageData>();
    if (!language)
        return std::nullopt;
    // The position found is the row: code 2 sits at index 3. A code that is not offered leaves no
    // row current.
    auto found = std::find(kLanguageOrder.begin(), kLanguageOrder.end(), language->languageCode);
    if (found == kLanguageOrder.end())
        return std::nullopt;
    return found - kLanguageOrder.begin();
}

void JXLanguageSettingViewController::storeRow(long row)
{
    if (auto language = dataAs<JXK7SettingLanguageData>())
        language->languageCode = kLanguageOrder[static_cast<std::size_t>(row)];
}
