/*
 * Checks the parsing of key and text tables, from a string through tableWithString and from bytes
 * through tableWithData. One shared table holds comments, escapes, an unquoted entry, a bare key
 * and a repeated key. The first test reads it as text and the second passes it through six
 * encodings, so both depend on its entries. The last test covers input that has to fail with a
 * message.
 */
#include "foundation/StringsTable.h"

#include "foundation/Unicode.h"

#include <gtest/gtest.h>

namespace {

// The raw string leaves every backslash for the parser: \101\102 are octal 65 and 66, hence AB,
// and \UD83D\UDC4D is a surrogate pair that has to join into the single character U+1F44D.
const char* kTable = R"(/* Screen titles
   span lines */
"title_device_update" = "Firmware update";
// a line comment with "quotes" = "no";
"escapes" = "tab\there \"quoted\" back\\slash\nnew line";
"unicode" = "\U20AC \u00e9 \UD83D\UDC4D";
"octal" = "\101\102";
"percent" = "%@%%";
unquoted_key = unquoted.value;
"same";
"title_device_update"="Update firmware";   /* the later entry wins */
"chinese" = "闹钟";
)";

Data utf16(const std::string& text, bool littleEndian, bool byteOrderMark)
{
    std::u16string units = toUTF16(text);
    std::string bytes;
    // The mark goes in as a code unit before the split, so its bytes follow the chosen order: FF
    // FE for little endian, FE FF for big.
    if (byteOrderMark)
        units.insert(units.begin(), u'\uFEFF');
    for (char16_t unit : units) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? std::string { low, high } : std::string { high, low };
    }
    return Data::dataWithString(bytes);
}

}

TEST(StringsTable, EntriesWithEscapesAndComments)
{
    std::string error;
    std::optional<StringsTable> table = StringsTable::tableWithString(kTable, &error);
    ASSERT_TRUE(table) << error;
    const std::pair<const char*, const char*> expected[] = {
        { "title_device_update", "Update firmware" },
        { "escapes", "tab\there \"quoted\" back\\slash\nnew line" },
        { "unicode", "€ é \xF0\x9F\x91\x8D" },
        { "octal", "AB" },
        { "percent", "%@%%" },
        { "unquoted_key", "unquoted.value" },
        { "same", "same" },
        { "chinese", "闹钟" },
    };
    for (const auto& [key, text] : expected) {
        const std::string* found = table->textForKey(key);
        ASSERT_TRUE(found) << key;
        EXPECT_EQ(*found, text) << key;
    }
    // The count catches surplus entries, which the lookups by expected key would miss.
    EXPECT_EQ(table->entries().size(), std::size(expected)) << "nothing read out of the comments";
    EXPECT_EQ(table->textForKey("absent"), nullptr);
}

TEST(StringsTable, ReadsUTF8AndUTF16Files)
{
    const std::string text = std::string(kTable);
    const std::pair<const char*, Data> files[] = {
        { "UTF-8", Data::dataWithString(text) },
        { "UTF-8 with BOM", Data::dataWithString("\xEF\xBB\xBF" + text) },
        { "UTF-16LE with BOM", utf16(text, true, true) },
        { "UTF-16BE with BOM", utf16(text, false, true) },
        { "UTF-16LE", utf16(text, true, false) },
        { "UTF-16BE", utf16(text, false, false) },
    };
    for (const auto& [encoding, data] : files) {
        std::optional<StringsTable> table = StringsTable::tableWithData(data);
        ASSERT_TRUE(table) << encoding;
        EXPECT_EQ(*table->textForKey("chinese"), "闹钟") << encoding;
        EXPECT_EQ(*table->textForKey("unicode"), "€ é \xF0\x9F\x91\x8D") << encoding;
    }
}

TEST(StringsTable, MalformedFilesAreRejected)
{
    // In order: no closing semicolon, no equals sign, an unclosed string, an unclosed comment, no
    // text, no key, and a \U without hex digits.
    for (const char* bad : { "\"a\" = \"b\"", "\"a\" \"b\";", "\"a\" = \"b;", "/* open", "\"a\" = ;", "= \"b\";", "\"a\" = \"\\U\";" }) {
        std::string error;
        EXPECT_EQ(StringsTable::tableWithString(bad, &error), std::nullopt) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_EQ(StringsTable::tableWithData(Data::dataWithString("\"a\" = \"\xff\";")), std::nullopt) << "not text";
    EXPECT_TRUE(StringsTable::tableWithString("  /* only a comment */ ")) << "an empty table is fine";
}
