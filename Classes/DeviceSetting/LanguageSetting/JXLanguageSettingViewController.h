#pragma once

#include "DeviceSetting/Base/JXCheckListSettingViewController.h"

#include <vector>

// The band's language, offered in a fixed order of language codes.
class JXLanguageSettingViewController : public JXCheckListSettingViewController {
public:
    JXLanguageSettingViewController();

    // 0 "中文简体", 1 "中文繁体", 2 "英语", 3 "日文", 4 "韩语", 5 "法语"; "" for any other code.
    static std::string languageStringWithCode(unsigned code);

    // The codes of the rows: 0, 5, 3, 2, 4, 1.
    const std::vector<unsigned>& dataSource();

    void viewDidLoad() override;

protected:
    long rowCount() const override { return 6; }
    std::string rowTitle(long row) const override;
    std::optional<long> currentRow() const override;
    void storeRow(long row) override;

private:
    std::vector<unsigned> m_dataSource;
};
