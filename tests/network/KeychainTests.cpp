/*
 * Exercises the keychain calls for adding, copying, updating and deleting against a JSON file that
 * QV_KEYCHAIN points to. The fixture gives each test process its own path, and the helpers build
 * the dictionaries that the calls take. Beyond the status codes, the tests look at the file
 * itself: its mode, its place, what lies beside it, and whether damaged content is left alone.
 */
#include "network/Keychain.h"
#include "network/SecItem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Identifies one item, with key serving as both service and account. Adding, searching, updating
// and deleting all start from this same dictionary.
SecDictionary query(const std::string& key)
{
    return { { kSecClass, std::string(kSecClassGenericPassword) }, { kSecAttrService, key }, { kSecAttrAccount, key },
        { kSecAttrAccessible, std::string(kSecAttrAccessibleAfterFirstUnlock) } };
}

// Works on a copy, so calls can be nested; an existing key is replaced, which lets a test swap the
// class.
SecDictionary with(SecDictionary dictionary, const char* key, SecValue value)
{
    dictionary[key] = std::move(value);
    return dictionary;
}

// Every failure reads as nullopt, not just a missing item, so tests that care about the reason
// check the status themselves.
std::optional<std::string> stored(const std::string& key)
{
    Data data;
    auto status = SecItemCopyMatching(with(with(query(key), kSecReturnData, true), kSecMatchLimit, std::string(kSecMatchLimitOne)), &data);
    if (status != errSecSuccess)
        return std::nullopt;
    return std::string(data.view());
}

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart. Neither directory nor file is made here, so
        // the first add has to create both.
        path = fs::temp_directory_path() / ("qv-keychain-" + std::to_string(getpid())) / "keychain.json";
        setenv("QV_KEYCHAIN", path.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("QV_KEYCHAIN");
        fs::remove_all(path.parent_path());
    }

    fs::path path;
};

} // namespace

TEST_F(KeychainTest, AddCopyUpdateDeleteByServiceAndAccount)
{
    const std::string bundle = "com.example.host";
    EXPECT_EQ(stored(bundle), std::nullopt);
    EXPECT_EQ(SecItemAdd(with(query(bundle), kSecValueData, Data::dataWithString("device-1"))), errSecSuccess);
    // A duplicate add is refused and must not overwrite: device-1 is still read back below.
    EXPECT_EQ(SecItemAdd(with(query(bundle), kSecValueData, Data::dataWithString("device-2"))), errSecDuplicateItem);
    EXPECT_EQ(SecItemAdd(with(query("other"), kSecValueData, Data::dataWithString("x"))), errSecSuccess);
    EXPECT_EQ(stored(bundle), "device-1");

    EXPECT_EQ(SecItemUpdate(query(bundle), { { kSecValueData, Data::dataWithString("device-3") } }), errSecSuccess);
    EXPECT_EQ(stored(bundle), "device-3");
    EXPECT_EQ(stored("other"), "x");

    EXPECT_EQ(SecItemDelete(query(bundle)), errSecSuccess);
    EXPECT_EQ(SecItemDelete(query(bundle)), errSecItemNotFound);
    EXPECT_EQ(SecItemUpdate(query(bundle), { { kSecValueData, Data::dataWithString("y") } }), errSecItemNotFound);
    EXPECT_EQ(stored(bundle), std::nullopt);
    EXPECT_EQ(stored("other"), "x");
}

TEST_F(KeychainTest, MistakenQueriesAreRefused)
{
    // Each query has one mistake: no class, a class other than generic password, a value that is
    // text instead of Data, no place for the result, and data requested for all matches at once.
    Data data;
    EXPECT_EQ(SecItemAdd({ { kSecAttrService, std::string("s") } }), errSecParam);
    EXPECT_EQ(SecItemAdd(with(query("k"), kSecClass, std::string("inet"))), errSecUnimplemented);
    EXPECT_EQ(SecItemAdd(with(query("k"), kSecValueData, std::string("not data"))), errSecParam);
    EXPECT_EQ(SecItemCopyMatching(with(query("k"), kSecReturnData, true), nullptr), errSecParam);
    EXPECT_EQ(SecItemCopyMatching(with(with(query("k"), kSecReturnData, true), kSecMatchLimit, std::string(kSecMatchLimitAll)), &data), errSecParam);
}

TEST_F(KeychainTest, TheFileIsPrivateOutsideTheAppHomeAndSurvivesTheProcess)
{
    // The child inherits QV_KEYCHAIN and so writes to the same path. It leaves through _exit,
    // which skips the exit handlers and output buffers copied from the test program.
    pid_t child = fork();
    if (child == 0) {
        // Another process writes the item and ends.
        _exit(SecItemAdd(with(query("com.example.host"), kSecValueData, Data::dataWithString("kept"))) == errSecSuccess ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent has made no keychain call in this test yet, so the value can only come from the
    // file.
    EXPECT_EQ(stored("com.example.host"), "kept");

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const char* home = std::getenv("QV_HOME");
    ASSERT_TRUE(home);
    // The added slash matters: /x/app.keychain starts with /x/app but is not inside it.
    EXPECT_FALSE(path.string().starts_with(std::string(home) + "/"));
    for (auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_TRUE(entry.path() == path || entry.path().extension() == ".lock") << "no temporary file left: " << entry.path();

    // With the override gone the default follows QV_HOME, so /x/app gives /x/app.keychain.
    // TearDown still removes the test directory, as it uses the stored path.
    unsetenv("QV_KEYCHAIN");
    EXPECT_EQ(Keychain::defaultPath(), std::string(home) + ".keychain") << "beside the app home, not in it";
}

TEST_F(KeychainTest, AnUnreadableFileIsReportedAndKept)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // add reads it.
    std::ofstream(path) << "not a keychain";
    EXPECT_EQ(SecItemAdd(with(query("k"), kSecValueData, Data::dataWithString("v"))), errSecDecode);
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An add that treated the file as empty would replace whatever it held, so the refusal must
    // leave the text unchanged.
    EXPECT_EQ(text, "not a keychain");
}
