/*
 * Tests how URL text is split into parts, which text is refused, and how URLs for files and
 * appended components are built. Accessors differ in whether they undo percent escapes, and the
 * expected values show which ones do.
 */
#include "foundation/NSURL.h"

#include <gtest/gtest.h>

TEST(NSURL, ParsesEveryPart)
{
    auto url = NSURL::URLWithString("https://user:pw@api.example.com:8443/v1/a%20b/c.json?x=1&flag&y=%E9%97%B9&e=#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "user");
    EXPECT_EQ(url->host(), "api.example.com");
    EXPECT_EQ(url->port(), 8443);
    // The path comes back decoded, while the query below keeps its escapes. They are undone only
    // per item, after splitting, so an escaped "&" inside a value cannot split it.
    EXPECT_EQ(url->path(), "/v1/a b/c.json");
    EXPECT_EQ(url->query(), "x=1&flag&y=%E9%97%B9&e=");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_EQ(url->pathComponents(), (std::vector<std::string> { "/", "v1", "a b", "c.json" }));
    EXPECT_EQ(url->lastPathComponent(), "c.json");
    EXPECT_EQ(url->pathExtension(), "json");
    // "flag" has no "=" and so no value at all, whereas "e=" has an empty one.
    EXPECT_EQ(url->queryItems(), (std::vector<NSURLQueryItem> {
                                     { "x", "1" }, { "flag", std::nullopt }, { "y", "闹" }, { "e", "" } }));

    auto custom = NSURL::URLWithString("qvw://web?url=https%3A%2F%2Fx.com&notitlebar=true");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->scheme(), "qvw");
    EXPECT_EQ(custom->host(), "web");
    // "web" follows the two slashes and is the host, which leaves no path.
    EXPECT_EQ(custom->path(), "");
    EXPECT_EQ(custom->port(), std::nullopt);
    EXPECT_EQ(custom->queryItems()[0].value, "https://x.com");

    auto relative = NSURL::URLWithString("device/list/");
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->scheme(), std::nullopt);
    // The trailing slash of the text is dropped from the path.
    EXPECT_EQ(relative->path(), "device/list");
    EXPECT_EQ(NSURL::URLWithString("http://[::1]:80/")->host(), "::1");
}

TEST(NSURL, RejectsTextThatIsNotAURL)
{
    // Each text breaks one rule, among them raw spaces and non-ASCII characters, unfinished
    // escapes, a port that is not a number or is above 65535, a second "#" and an unclosed
    // bracket.
    for (const char* bad : { "", "http://a.com/a b", "http://a.com/闹钟", "http://a.com/%zz", "http://a.com/%4", "http://a.com:80x/",
             "http://a.com:99999/", "http://a.com/{x}", "http://a.com/#a#b", "http://[::1/" })
        EXPECT_EQ(NSURL::URLWithString(bad), std::nullopt) << bad;
}

TEST(NSURL, FileURLsAndAppending)
{
    NSURL file = NSURL::fileURLWithPath("/tmp/fw dir/a#1.bin");
    // The "#" in the file name has to be escaped, or reading the text back would take "1.bin" for
    // a fragment.
    EXPECT_EQ(file.absoluteString(), "file:///tmp/fw%20dir/a%231.bin");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/fw dir/a#1.bin");
    EXPECT_EQ(NSURL::URLWithString(file.absoluteString())->path(), file.path()) << "a file URL reads back";

    auto base = NSURL::URLWithString("https://h.com/api?x=1");
    // The new component is escaped and goes before the query, which is kept.
    EXPECT_EQ(base->URLByAppendingPathComponent("dev ice").absoluteString(), "https://h.com/api/dev%20ice?x=1");
    EXPECT_EQ(NSURL::URLWithString("https://h.com")->URLByAppendingPathComponent("v1").absoluteString(), "https://h.com/v1");
    EXPECT_EQ(file.URLByAppendingPathComponent("x").path(), "/tmp/fw dir/a#1.bin/x");
}
