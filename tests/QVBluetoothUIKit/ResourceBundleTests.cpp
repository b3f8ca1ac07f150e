/*
 * Checks how the resource bundle picks a language folder and finds texts, pictures and plist paths
 * in it, and that the string tables agree with each other and with the source code. The lookup
 * tests first put the configured language and the device's preferred languages into shared state
 * through one helper, then call the lookup functions. Expected texts are either literals or come
 * from the .strings files parsed straight from the source tree, so they don't pass through the
 * lookups under test. Two tests point QV_RESOURCES at a temporary folder to see what an incomplete
 * or absent bundle gives.
 */
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVBluetoothUIUIConfig.h"
#include "foundation/NSLocale.h"
#include "foundation/StringsTable.h"
#include "graphics/UIImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each entry serves both as a language code to configure and as the name of an .lproj folder. A
// language added here is covered by the table comparison and the switching test without further
// changes.
const char* const kLanguages[] = { "en", "zh-Hans", "zh-Hant", "ko", "ru", "uk" };

fs::path sourceDir()
{
    // With the variable unset, paths are relative to the directory the test program runs in.
    const char* dir = std::getenv("QV_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(".");
}

fs::path tablePath(const std::string& language)
{
    return sourceDir() / "resources/QVBluetoothUI.bundle" / (language + ".lproj") / "QVBluetoothUIPlist.strings";
}

// A table that can't be read is reported as a test failure with the parser's message, and the
// caller goes on with an empty table. EXPECT is used because gtest's ASSERT macros can't return
// from a function that has a result.
StringsTable table(const std::string& language)
{
    std::string error;
    std::optional<StringsTable> table = StringsTable::tableWithContentsOfFile(tablePath(language).string(), &error);
    EXPECT_TRUE(table) << language << ": " << error;
    return table.value_or(StringsTable());
}

// The printf conversions of a text, in order, so that a translation keeps its arguments.
std::vector<std::string> conversions(const std::string& text)
{
    // Matches an optional argument number, flags, width, precision and length, then the conversion
    // letter. "%1$@ has %d%%" gives "%1$@", "%d" and "%%". A space is a flag, as in printf, so
    // "50% done" gives "% d".
    static const std::regex s_conversion(R"(%(\d+\$)?[-+ #0]*\d*(\.\d+)?(hh|h|ll|l|q|z|t|j)?[@dDiuUxXoOfFeEgGcCsSp%])");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), s_conversion); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// An empty optional for the code means the host configured nothing, and the preferred list
// decides. The default list is fixed so that results don't depend on the machine's own locale.
void configureLanguage(std::optional<std::string> code, std::vector<std::string> preferred = { "en-US" })
{
    NSLocale::setPreferredLanguages(std::move(preferred));
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(std::move(code));
}

}

TEST(ResourceBundle, LanguageFolderByPrefixOfTheCode)
{
    struct Case {
        std::optional<std::string> configured;
        std::vector<std::string> preferred;
        const char* folder;
        bool chinese;
    };
    // A configured code wins over the preferred list even when no folder fits it: "fr-FR" on a
    // zh-Hans device gives "en". The match is on the start of the code and respects case, so "kok"
    // falls under "ko" while "ZH" falls back to English. Only "zh-Hans" leads to the simplified
    // folder; other codes starting with "zh", "zh-CN" included, give "zh-Hant".
    const Case cases[] = {
        { std::nullopt, { "zh-Hans-CN" }, "zh-Hans", true },
        { std::nullopt, { "zh-HK", "en" }, "zh-Hant", true },
        { std::nullopt, {}, "en", false },
        { "zh", { "en" }, "zh-Hant", true },
        { "zh-CN", { "en" }, "zh-Hant", true },
        { "zh-TW", { "en" }, "zh-Hant", true },
        { "zh-Hant-HK", { "en" }, "zh-Hant", true },
        { "zh-Hans", { "en" }, "zh-Hans", true },
        { "fr-FR", { "zh-Hans" }, "en", false },
        { "", { "zh-Hans" }, "en", false },
        { "de", { "ko" }, "en", false },
        { "en-GB", { "ko" }, "en", false },
        { "uk-UA", { "en" }, "uk", false },
        { "ru_RU", { "en" }, "ru", false },
        { "kok", { "en" }, "ko", false },
        { "ZH", { "en" }, "en", false },
    };
    for (const Case& c : cases) {
        configureLanguage(c.configured, c.preferred);
        // The list may be empty, and front() on an empty vector is undefined, hence the check.
        std::string label = c.configured.value_or("(none)") + " / " + (c.preferred.empty() ? "" : c.preferred.front());
        EXPECT_EQ(currentLanguage(), c.folder) << label;
        EXPECT_EQ(isLanguageCN(), c.chinese) << label;
    }
}

// The host may set its language before or after the first text was shown; every later text
// comes from the table of the language set last.
TEST(ResourceBundle, TextsFollowTheConfiguredLanguageWheneverTheFirstLookupHappened)
{
    const char* const keys[] = { "today_desc", "device_sunday" };
    // The empty optional stands for a first lookup made before the host set a language. With the
    // six codes that makes seven starting points for each of the six target languages.
    std::vector<std::optional<std::string>> firsts = { std::nullopt };
    for (const char* language : kLanguages)
        firsts.emplace_back(language);
    for (const char* language : kLanguages) {
        StringsTable expected = table(language);
        for (const auto& first : firsts) {
            SCOPED_TRACE(std::string(language) + " after a first lookup in " + first.value_or("the device's language"));
            configureLanguage(first);
            // This lookup only has to succeed; it gives any cached table the chance to be filled
            // with the first language before the switch below.
            EXPECT_TRUE(qv_localizedStringForKey(keys[0]));
            QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(language);
            for (const char* key : keys) {
                // The next line dereferences the pointer, so an absent key has to end the test
                // here.
                ASSERT_TRUE(expected.textForKey(key)) << key;
                EXPECT_EQ(qv_localizedStringForKey(key), *expected.textForKey(key)) << key;
            }
            EXPECT_EQ(fs::path(qv_BluetoothUIBundleLproj()->bundlePath()).filename(), std::string(language) + ".lproj");
        }
    }
    // With a table loaded, an unknown key comes back as its own text. That differs from having no
    // table at all, which gives an empty optional.
    EXPECT_EQ(qv_localizedStringForKey("no such key"), "no such key");
}

TEST(ResourceBundle, PicturesFollowTheLanguageAtOnce)
{
    configureLanguage("en");
    EXPECT_EQ(qv_localizedStringForKey("today_desc"), "Today");
    std::shared_ptr<UIImage> english = imageWithName("OTA_img_setting");
    ASSERT_TRUE(english);
    // Shared pointers compare by address, so both names must lead to the very same image object,
    // not just to equal pixels. The plain name gets "_en" or "_cn" added according to the
    // language.
    EXPECT_EQ(english, qv_bluetoothUIImage("OTA_img_setting_en"));

    configureLanguage("zh-Hant-TW");
    EXPECT_EQ(imageWithName("OTA_img_setting"), qv_bluetoothUIImage("OTA_img_setting_cn"));
    EXPECT_NE(imageWithName("OTA_img_setting"), english);

    std::shared_ptr<UIImage> arrow = qv_bluetoothUIImage("ic_backarrow_black");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->size(), CGSizeMake(24, 24));
    EXPECT_EQ(qv_bluetoothUIImage("no such picture"), nullptr);
}

TEST(ResourceBundle, ChineseTexts)
{
    // With no configured code, the first preferred language of the device selects the table.
    configureLanguage(std::nullopt, { "zh-Hans-CN" });
    EXPECT_EQ(qv_localizedStringForKey("today_desc"), "今天");
    EXPECT_EQ(qv_localizedStringForKey("device_sunday"), "周日");
}

// The process id in the folder name keeps test processes running at the same time out of each
// other's files.
TEST(ResourceBundle, MissingLanguageFolderGivesNilUntilOneIsFound)
{
    // A resource root of its own that has only the English folder.
    fs::path root = fs::temp_directory_path() / ("qv-bundle-" + std::to_string(::getpid()));
    fs::create_directories(root / "QVBluetoothUI.bundle/en.lproj");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(root / "QVBluetoothUI.bundle/en.lproj/QVBluetoothUIPlist.strings") << "\"today_desc\" = \"Today\";\n";
    std::ofstream(root / "QVBluetoothUI.bundle/List.plist") << "<plist version=\"1.0\"><dict/></plist>\n";
    // The last argument makes setenv replace a value that is already there.
    setenv("QV_RESOURCES", root.c_str(), 1);

    configureLanguage("ko");
    EXPECT_EQ(qv_BluetoothUIBundleLproj(), nullptr);
    // Asked twice, because a failed lookup must leave nothing behind that would change the second
    // answer.
    EXPECT_EQ(qv_localizedStringForKey("today_desc"), std::nullopt);
    EXPECT_EQ(qv_localizedStringForKey("today_desc"), std::nullopt);

    // The earlier nil must not stick: once a language with a folder is set, the same key is found.
    configureLanguage("en");
    EXPECT_EQ(qv_localizedStringForKey("today_desc"), "Today");
    // The plist lies beside the language folders, not in one, so its path is the same for each
    // language.
    EXPECT_EQ(qv_bluetoothPlistPathWihtName("List"), (root / "QVBluetoothUI.bundle/List.plist").string());
    EXPECT_EQ(qv_bluetoothPlistPathWihtName("Missing"), std::nullopt);
    fs::remove_all(root);
}

TEST(ResourceBundle, NoResourceBundleGivesNilEverywhere)
{
    fs::path root = fs::temp_directory_path() / ("qv-empty-" + std::to_string(::getpid()));
    // The root itself exists but holds no bundle, so each lookup has to cope with the bundle being
    // nil.
    fs::create_directories(root);
    setenv("QV_RESOURCES", root.c_str(), 1);
    configureLanguage("en");
    EXPECT_EQ(qv_BluetoothUIBundle(), nullptr);
    EXPECT_EQ(qv_localizedStringForKey("today_desc"), std::nullopt);
    EXPECT_EQ(qv_bluetoothUIImage("ic_backarrow_black"), nullptr);
    EXPECT_EQ(qv_bluetoothPlistPathWihtName("QVBluetoothUIApi"), std::nullopt);
    fs::remove_all(root);
}

TEST(StringsTables, EveryLanguageHasEveryKeyWithTheSameArguments)
{
    StringsTable reference = table("en");
    // An empty reference would let the loops below pass with nothing compared.
    ASSERT_FALSE(reference.entries().empty());
    for (const char* language : kLanguages) {
        StringsTable translated = table(language);
        std::set<std::string> keys;
        for (const auto& [key, text] : translated.entries()) {
            keys.insert(key);
            EXPECT_FALSE(text.empty()) << language << " " << key;
            EXPECT_TRUE(reference.textForKey(key)) << language << " has a key English lacks: " << key;
        }
        // The loop above finds keys that English lacks; this one finds English keys the
        // translation lacks. Both directions are needed for the key sets to be equal.
        for (const auto& [key, text] : reference.entries()) {
            const std::string* other = translated.textForKey(key);
            if (!other) {
                ADD_FAILURE() << language << " lacks " << key;
                continue;
            }
            // The lists are compared in order, so a translation that swaps "%1$@" and "%2$d"
            // counts as different even though the arguments are numbered.
            EXPECT_EQ(conversions(*other), conversions(text)) << language << " " << key;
        }
    }
}

TEST(StringsTables, EveryKeyTheCodeLooksUpIsInTheTables)
{
    // Finds only keys written as a literal right after the parenthesis, on the same line or the
    // next; a key passed in a variable goes unseen. The backslash before the last quote keeps the
    // parenthesis and quote from ending the raw string early.
    static const std::regex s_lookup(R"(qv_localizedStringForKey\(\s*"([^"]+)\")");
    StringsTable reference = table("en");
    std::size_t lookups = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir() / "Classes")) {
        std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        // The regex iterator and its matches point into this string, so it needs a name and must
        // outlive the loop.
        std::string source = text.str();
        for (auto it = std::sregex_iterator(source.begin(), source.end(), s_lookup); it != std::sregex_iterator(); ++it) {
            ++lookups;
            EXPECT_TRUE(reference.textForKey((*it)[1].str())) << entry.path() << " looks up " << (*it)[1].str();
        }
    }
    // Fails if the pattern stops matching the way the code calls the function; otherwise the test
    // would pass without checking a key.
    EXPECT_GT(lookups, 0u);
}
