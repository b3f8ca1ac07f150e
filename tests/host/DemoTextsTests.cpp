#include "DemoTexts.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* language;
    const char* english;
    std::vector<std::pair<std::string_view, std::string>> values;
    const char* shown;
};

TEST(DemoTexts, TheHostSpeaksTheFrameworksLanguage)
{
    const TextCase cases[] = {
        { "zh-Hans", "Sync finished", {}, "同步完成" },
        { "zh-Hant", "Ride", {}, "騎行" },
        // The data page's alert, which its zh-Hans and ru pages showed in English.
        { "ru", "Today's goal reached", {}, "Цель на сегодня достигнута" },
        // The server's refusal that the binding and unbinding show.
        { "zh-Hans", "Server busy, try again later", {}, "服务器繁忙，请稍后再试" },
        { "en", "Sync finished", {}, "Sync finished" },
        // Every value replaces its placeholder wherever the wording puts it.
        { "zh-Hans", "Day {day}: {steps} steps", { { "day", "3" }, { "steps", "6411" } }, "第3天：6411步" },
        { "ko", "{kind}, day {day}", { { "kind", "수영" }, { "day", "12" } }, "수영, 12일째" },
        { "ru", "Uploading {percent}%", { { "percent", "60" } }, "Отправка 60%" },
        // A value that holds its own placeholder is not read again.
        { "en", "{kind}, day {day}", { { "kind", "{day}" }, { "day", "2" } }, "{day}, day 2" },
        // A language without texts of its own reads English; a text the table lacks stays.
        { "fr", "Profile", {}, "Profile" },
        { "zh-Hans", "Not in the table {day}", { { "day", "1" } }, "Not in the table 1" },
    };
    for (const auto& text : cases)
        EXPECT_EQ(demoTextIn(text.language, text.english, text.values), text.shown) << text.language << ": " << text.english;
}

} // namespace
