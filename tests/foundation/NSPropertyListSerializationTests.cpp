/*
 * Tests reading and writing of property lists as XML and as binary, with a Value on the program's
 * side. Lists produced by an outside tool must read the same in both formats, and written values
 * must come back equal. Malformed input, and text that contains a NUL or is not UTF-8, must give
 * an empty result and an error instead of a crash or a shortened string. The byte strings of the
 * binary cases are exact, offsets included, so changing one byte may make a case fail for another
 * reason than the one it names.
 */
#include "foundation/NSPropertyListSerialization.h"

#include "foundation/NSPathUtilities.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// As the platform's tools write them.
const char* kXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleShortVersionString</key>
	<string>2.3.1</string>
	<key>count</key>
	<integer>-5</integer>
	<key>ratio</key>
	<real>0.25</real>
	<key>enabled</key>
	<true/>
	<key>when</key>
	<date>2025-06-15T15:06:40Z</date>
	<key>blob</key>
	<data>AAH/</data>
	<key>requests</key>
	<array>
		<dict>
			<key>name</key>
			<string>登录</string>
		</dict>
	</array>
</dict>
</plist>
)";

// Shared by the XML and the binary reading of the same list, so both have to produce the same
// values and types.
void expectFixture(const Value& plist)
{
    EXPECT_EQ(plist["CFBundleShortVersionString"], "2.3.1");
    EXPECT_EQ(plist["count"], -5);
    // Checked apart from the value, so that -5 read as a floating-point number does not slip
    // through.
    EXPECT_TRUE(plist["count"].is_number_integer());
    EXPECT_EQ(plist["ratio"], 0.25);
    EXPECT_EQ(plist["enabled"], true);
    // A date comes back as a plain number, the seconds since 1970 in UTC, and not as text.
    EXPECT_EQ(plist["when"], 1'750'000'000.0);
    // The fixture's AAH/ is base64 for the 6-bit groups 0, 0, 7 and 63, which regroup into the
    // bytes 0, 1 and 255.
    EXPECT_EQ(plist["blob"], Value::binary({ 0x00, 0x01, 0xFF }));
    EXPECT_EQ(plist["requests"][0]["name"], "登录");
}

}

TEST(NSPropertyListSerialization, ReadsListsWrittenByAnotherTool)
{
    std::string xmlPath = NSTemporaryDirectory() + "fixture.plist";
    std::string binaryPath = NSTemporaryDirectory() + "fixture.bplist";
    ASSERT_TRUE(Data::dataWithString(kXML).writeToFile(xmlPath));
    std::optional<Value> xml = NSPropertyListSerialization::propertyListWithContentsOfFile(xmlPath);
    ASSERT_TRUE(xml);
    expectFixture(*xml);

    // The single quotes keep a path with spaces one word for the shell. The path itself must
    // therefore contain no single quote.
    std::string convert = "plistutil -i '" + xmlPath + "' -o '" + binaryPath + "'";
    ASSERT_EQ(std::system(convert.c_str()), 0) << "plistutil comes with ./run bootstrap";
    // Proves that the tool really produced binary; if the file were XML, the check below could
    // pass without touching the binary reader.
    ASSERT_TRUE(Data::dataWithContentsOfFile(binaryPath)->view().starts_with("bplist00"));
    std::optional<Value> binary = NSPropertyListSerialization::dictionaryWithContentsOfFile(binaryPath);
    ASSERT_TRUE(binary);
    expectFixture(*binary);
}

TEST(NSPropertyListSerialization, ValuesRoundTripInBothFormats)
{
    // Picked for the places where a format can lose something: characters that XML must escape,
    // the largest signed 64-bit integer, a bool next to numbers, empty containers and raw bytes.
    Value plist = {
        { "text", "闹钟 \"<&>\"" },
        { "int", 9223372036854775807LL },
        { "negative", -1 },
        { "float", 1.5 },
        { "flag", false },
        { "empty", Value::object() },
        { "list", Value::array({ 1, "two", Value::array() }) },
        { "bytes", Value::binary({ 1, 2, 3 }) },
        // Beyond 14 characters a string's length follows its marker.
        { "a key longer than fourteen characters", "一个超过十四个字符的很长的中文句子" },
    };
    for (NSPropertyListFormat format : { NSPropertyListFormat::XML, NSPropertyListFormat::Binary }) {
        std::optional<Data> data = NSPropertyListSerialization::dataWithPropertyList(plist, format);
        ASSERT_TRUE(data);
        // An empty optional is not equal to any value, so a failed read is caught here without an
        // assertion of its own.
        EXPECT_EQ(NSPropertyListSerialization::propertyListWithData(*data), plist);
    }
    std::shared_ptr<NSError> error;
    // A property list has no null, so the writer must refuse the object as a whole instead of
    // dropping the key.
    EXPECT_EQ(NSPropertyListSerialization::dataWithPropertyList(Value { { "nil", nullptr } }, NSPropertyListFormat::XML, &error), std::nullopt);
    EXPECT_TRUE(error);
}

TEST(NSPropertyListSerialization, GarbageIsAnErrorNotACrash)
{
    // Covers empty input, plain text, a key without its value, XML that breaks off, and damaged
    // binary. The binary strings pass their lengths because a constructor given only the pointer
    // would stop at the first NUL, leaving 8 bytes of the 40.
    const std::string inputs[] = {
        "",
        "not a plist at all",
        "<plist><dict><key>a</key></dict>",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key><integer>1</integer>",
        std::string("bplist00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 40),
        std::string("bplist00\xd1\x01\x02\x51\x61\x51\x62\x08\x0b\x0d\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x99", 47),
    };
    for (const std::string& input : inputs) {
        // A new pointer for each input, so an error from the previous one cannot satisfy the
        // assertion.
        std::shared_ptr<NSError> error;
        EXPECT_EQ(NSPropertyListSerialization::propertyListWithData(Data::dataWithString(input), &error), std::nullopt) << input;
        ASSERT_TRUE(error);
        // The same code is expected whichever format the input seemed to be in.
        EXPECT_EQ(error->code(), 3840);
    }
    EXPECT_EQ(NSPropertyListSerialization::dictionaryWithContentsOfFile("/nonexistent.plist"), std::nullopt);
}

namespace {

// Turns each pair of hex digits into one byte, so "62706c" gives 0x62, 0x70, 0x6c. An odd last
// digit is ignored, and std::stoi throws on a pair that does not start with a number.
Data fromHex(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    // Written as i + 1 < size because size - 1 would wrap around for an empty string.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return Data(std::move(bytes));
}

}

TEST(NSPropertyListSerialization, TextWithANulOrNotInUTF8IsRefusedNotCutNorFatal)
{
    // Each list is meant to be well formed apart from one text. A NUL may sit in a key or a value,
    // in one-byte or UTF-16 text, and each place has its own case because the formats store them
    // differently.
    const std::pair<const char*, Data> cases[] = {
        // libplist aborts the process on this one when it reads the key.
        { "binary, UTF-16 key with a NUL", fromHex("62706c6973743030d1010262006100001001080b100000000000000101000000000000000300000000000000000000000000000012") },
        { "binary, ASCII key with a NUL", fromHex("62706c6973743030d10102536100621001080b0f0000000000000101000000000000000300000000000000000000000000000011") },
        { "binary, ASCII value with a NUL", fromHex("62706c6973743030d10102516b53780079080b0d0000000000000101000000000000000300000000000000000000000000000011") },
        { "binary, UTF-16 value with a NUL", fromHex("62706c6973743030d10102516b6200e90000080b0d0000000000000101000000000000000300000000000000000000000000000012") },
        { "XML, key with a NUL", Data::dataWithString(std::string("<plist version=\"1.0\"><dict><key>a\0b</key><string>x</string></dict></plist>", 74)) },
        // Written back in binary, such a key came out as a list that does not read.
        { "XML, key not in UTF-8", Data::dataWithString("<plist version=\"1.0\"><dict><key>\x89\x97\x9a\x8d</key><true/></dict></plist>") },
        { "binary, ASCII value with a byte over 127", fromHex("62706c6973743030d10102516b5378ff79080b0d0000000000000101000000000000000300000000000000000000000000000011") },
    };
    for (const auto& [name, data] : cases) {
        std::shared_ptr<NSError> error;
        EXPECT_EQ(NSPropertyListSerialization::propertyListWithData(data, &error), std::nullopt) << name;
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code(), 3840) << name;
    }

    // The same rule in the writing direction: a NUL in a key, a NUL in a value, then bytes that
    // are not UTF-8 in a key and in a value. 0x89 cannot start a UTF-8 sequence and 0xFF does not
    // occur in one. The explicit lengths keep the part after the NUL.
    const Value unwritable[] = { { { std::string("a\0b", 3), 1 } }, { { "k", std::string("x\0y", 3) } }, { { "\x89\x97", 1 } }, { { "k", "x\xFFy" } } };
    for (const Value& plist : unwritable) {
        for (NSPropertyListFormat format : { NSPropertyListFormat::XML, NSPropertyListFormat::Binary }) {
            std::shared_ptr<NSError> error;
            EXPECT_EQ(NSPropertyListSerialization::dataWithPropertyList(plist, format, &error), std::nullopt) << toJSONString(plist);
            EXPECT_TRUE(error);
        }
    }
}
