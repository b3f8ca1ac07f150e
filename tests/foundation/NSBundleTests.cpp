/*
 * Builds a small resource tree on disk and checks how bundles find files, languages and translated
 * strings in it. The root folder serves as the main bundle, with a nested UI bundle holding a
 * subfolder and three language folders. Lookups go from a bundle to a path, and a language folder
 * found that way can be opened as a bundle itself. Preferred languages are process-wide state, so
 * each test sets them before a lookup that depends on them.
 */
#include "foundation/NSBundle.h"

#include "foundation/NSFileManager.h"
#include "foundation/NSLocale.h"
#include "foundation/NSPropertyListSerialization.h"
#include "foundation/NSString.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void write(const std::string& path, const std::string& text)
{
    // The parent folders must exist first, since writing a file does not create them.
    NSFileManager::defaultManager().createDirectoryAtPath(stringByDeletingLastPathComponent(path), true);
    // ASSERT_TRUE leaves the enclosing function with a plain return, so this helper has to return
    // void. A failure ends the helper and not the calling test.
    ASSERT_TRUE(Data::dataWithString(text).writeToFile(path));
}

// A resource folder like the one in the source tree, in the test's own home.
std::string makeResources()
{
    std::string root = NSHomeDirectory() + "/resources";
    NSFileManager::defaultManager().createDirectoryAtPath(root, true);
    NSPropertyListSerialization::writePropertyList({ { "CFBundleIdentifier", "com.example.host" }, { "CFBundleShortVersionString", "2.3.1" } },
        root + "/Info.plist");
    std::string ui = root + "/QVBluetoothUI.bundle";
    write(ui + "/productList.json", "[]");
    write(ui + "/Protocols/QVAuthorizationProtocols.plist", "<plist><dict/></plist>");
    // The key only_en is in the English table alone, which lets a test tell whether a lookup falls
    // through to another language.
    write(ui + "/en.lproj/QVBluetoothUIPlist.strings", "\"cancel\" = \"Cancel\";\n\"only_en\" = \"English only\";");
    write(ui + "/zh-Hans.lproj/QVBluetoothUIPlist.strings", "\"cancel\" = \"取消\";");
    // This file exists in the Chinese folder alone, so finding it proves that the language folder
    // was searched.
    write(ui + "/zh-Hans.lproj/notice.txt", "zh");
    // The entry breaks off after the equals sign on purpose, to give the parser a table that it
    // cannot read.
    write(ui + "/ko.lproj/QVBluetoothUIPlist.strings", "\"cancel\" = ");
    return root;
}

}

TEST(NSBundle, MainBundleIsTheResourceFolderWithItsInfo)
{
    std::string root = makeResources();
    // Must be set before mainBundle() is called, as the resource folder is taken from this
    // variable.
    setenv("QV_RESOURCES", root.c_str(), 1);
    std::shared_ptr<NSBundle> main = NSBundle::mainBundle();
    EXPECT_EQ(main->bundlePath(), root);
    EXPECT_EQ(main->bundleIdentifier(), "com.example.host");
    EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleShortVersionString"), "2.3.1");
    EXPECT_TRUE(main->objectForInfoDictionaryKey("missing").is_null());
    // Compares pointers: the class lookup has to return the same object as mainBundle(), not an
    // equal one.
    EXPECT_EQ(NSBundle::bundleForClass<NSBundle>(), main);
    EXPECT_FALSE(NSBundle::executablePath().empty());
}

TEST(NSBundle, ResourcesBySubfolderAndType)
{
    std::string root = makeResources();
    // Constructed straight from the folder, so this test does not depend on QV_RESOURCES or on the
    // shared main bundle.
    auto main = std::make_shared<NSBundle>(root);
    std::optional<std::string> bundlePath = main->pathForResource("QVBluetoothUI", "bundle");
    ASSERT_TRUE(bundlePath);
    std::shared_ptr<NSBundle> ui = NSBundle::bundleWithPath(*bundlePath);
    ASSERT_TRUE(ui);
    // The trailing slash must be normalised away before the lookup, or the same folder would yield
    // a second object.
    EXPECT_EQ(NSBundle::bundleWithPath(*bundlePath + "/"), ui) << "one object per folder";
    EXPECT_EQ(NSBundle::bundleWithPath(root + "/none.bundle"), nullptr);
    EXPECT_EQ(NSBundle::bundleWithURL(NSURL::fileURLWithPath(*bundlePath)), ui);

    EXPECT_EQ(ui->pathForResource("productList", "json"), *bundlePath + "/productList.json");
    EXPECT_EQ(ui->pathForResource("productList.json", ""), *bundlePath + "/productList.json");
    // A subfolder may be part of the name or be given as the third argument. Without either, the
    // search does not descend into ordinary subfolders and finds nothing.
    EXPECT_EQ(ui->pathForResource("Protocols/QVAuthorizationProtocols", "plist"), *bundlePath + "/Protocols/QVAuthorizationProtocols.plist");
    EXPECT_EQ(ui->pathForResource("QVAuthorizationProtocols", "plist", "Protocols"), *bundlePath + "/Protocols/QVAuthorizationProtocols.plist");
    EXPECT_EQ(ui->pathForResource("QVAuthorizationProtocols", "plist"), std::nullopt);
    // The path would lead to the Info.plist in the root, which does exist, so nullopt here means
    // the lookup was refused and not that a file was absent.
    EXPECT_EQ(ui->pathForResource("../Info", "plist"), std::nullopt) << "never outside the bundle";
    EXPECT_EQ(ui->URLForResource("productList", "json")->path(), *bundlePath + "/productList.json");
    // Names come without the .lproj suffix and in alphabetical order, not in the order in which
    // they were written.
    EXPECT_EQ(ui->localizations(), (std::vector<std::string> { "en", "ko", "zh-Hans" }));

    // No folder is called zh-Hans-CN, so the region has to be dropped to reach zh-Hans. English
    // still follows in the preferred list although it was not asked for.
    NSLocale::setPreferredLanguages({ "zh-Hans-CN" });
    EXPECT_EQ(ui->pathForResource("notice", "txt"), *bundlePath + "/zh-Hans.lproj/notice.txt") << "found in the language folder";
    EXPECT_EQ(ui->preferredLocalizations(), (std::vector<std::string> { "zh-Hans", "en" }));
}

TEST(NSBundle, LocalizedStringsFollowThePlatformRules)
{
    std::shared_ptr<NSBundle> ui = NSBundle::bundleWithPath(makeResources() + "/QVBluetoothUI.bundle");
    const std::string table = "QVBluetoothUIPlist";

    // English is the second choice here, yet only_en is not taken from it: one language is chosen
    // for the table, and a missing key is not looked up in the next.
    NSLocale::setPreferredLanguages({ "zh-Hans-CN", "en" });
    EXPECT_EQ(ui->localizedStringForKey("cancel", "", table), "取消");
    EXPECT_EQ(ui->localizedStringForKey("only_en", "", table), "only_en") << "the chosen language's table lacks it: the key";
    // A missing key gives the supplied fallback text, while a missing table gives the key itself.
    EXPECT_EQ(ui->localizedStringForKey("absent", "fallback", table), "fallback");
    EXPECT_EQ(ui->localizedStringForKey("cancel", "", "NoSuchTable"), "cancel");

    // A language folder opened as a bundle reads its own table, whatever the preference.
    std::shared_ptr<NSBundle> english = NSBundle::bundleWithPath(*ui->pathForResource("en", "lproj"));
    ASSERT_TRUE(english);
    EXPECT_EQ(english->localizedStringForKey("cancel", "", table), "Cancel");
    EXPECT_EQ(english->localizedStringForKey("only_en", "", table), "English only");

    std::shared_ptr<NSBundle> korean = NSBundle::bundleWithPath(*ui->pathForResource("ko", "lproj"));
    EXPECT_EQ(korean->localizedStringForKey("cancel", "", table), "cancel") << "a broken table answers like an empty one";
    // No Russian folder was made, so there is no path to open as a bundle.
    EXPECT_EQ(ui->pathForResource("ru", "lproj"), std::nullopt);
}
