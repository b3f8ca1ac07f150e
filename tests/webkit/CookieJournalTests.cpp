#include "webkit/WKCookieJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A jar that answers each read when the test says, in any order.
class FakeJar {
public:
    WKCookieJournal::Reader reader()
    {
        return [this](WKCookieJournal::JarCookiesCompletion completion) { m_pending.push_back(std::move(completion)); };
    }
    // Answers the read asked index-th (the journal's own first read is 0) with "name=value"
    // cookies, or as a read that failed.
    void fail(std::size_t index) { std::move(m_pending.at(index))(std::nullopt); }
    void answer(std::size_t index, const std::vector<std::string>& cookies)
    {
        std::vector<WKJarCookie> jar;
        for (const auto& text : cookies) {
            auto equals = text.find('=');
            WKJarCookie jarCookie;
            jarCookie.cookie = NSHTTPCookie::cookieWithProperties(
                Value { { NSHTTPCookieName, text.substr(0, equals) }, { NSHTTPCookieValue, text.substr(equals + 1) }, { NSHTTPCookieDomain, "example.com" }, { NSHTTPCookiePath, "/" } });
            jarCookie.settingField = text;
            jarCookie.removingField = text.substr(0, equals) + " removed";
            jar.push_back(std::move(jarCookie));
        }
        auto completion = std::move(m_pending.at(index));
        completion(std::move(jar));
    }

private:
    std::vector<WKCookieJournal::JarCookiesCompletion> m_pending;
};

std::shared_ptr<NSHTTPCookie> cookie(const std::string& name, const std::string& value)
{
    return NSHTTPCookie::cookieWithProperties(Value { { NSHTTPCookieName, name }, { NSHTTPCookieValue, value }, { NSHTTPCookieDomain, "example.com" }, { NSHTTPCookiePath, "/" } });
}

std::vector<std::string> fields(const std::vector<WKCookieJournal::Change>& changes)
{
    std::vector<std::string> result;
    for (const auto& change : changes)
        result.push_back(change.field());
    std::ranges::sort(result);
    return result;
}

class CookieJournalTest : public testing::Test {
protected:
    // Marks the jar; the mark's position once its read is taken.
    std::shared_ptr<std::optional<WKCookieJournal::Position>> mark()
    {
        auto position = std::make_shared<std::optional<WKCookieJournal::Position>>();
        m_journal->mark([position](WKCookieJournal::Position at) { *position = at; });
        return position;
    }

    FakeJar m_jar;
    std::shared_ptr<WKCookieJournal> m_journal = WKCookieJournal::make(m_jar.reader());
};

TEST_F(CookieJournalTest, ReadsAreTakenInTheOrderTheyWereAskedWhateverTheOrderOfTheirAnswers)
{
    auto before = mark();
    auto after = mark();
    m_jar.answer(2, { "kept=1", "visit=1" });
    EXPECT_FALSE(before->has_value());
    EXPECT_FALSE(after->has_value()) << "waits for the reads asked before it";
    // What the jar held at the first read is no change.
    m_jar.answer(0, { "kept=1" });
    m_jar.answer(1, { "kept=1" });
    ASSERT_TRUE(before->has_value() && after->has_value());
    EXPECT_EQ(fields(m_journal->changesBetween(**before, **after)), std::vector<std::string> { "visit=1" });
}

TEST_F(CookieJournalTest, OurOwnChangesAreNoneOfTheWebsAndHideTheWebsEarlierOnes)
{
    struct Step {
        const char* what;
        std::function<void()> own;
        std::vector<std::string> jar;
        std::vector<std::string> changes;
        std::function<void()> ownWhileReading = nullptr;
        bool readFails = false;
    };
    // Each step: our changes asked before a read, what the read shows, and the web's changes
    // from the first mark to that read as they then stand; then ours asked while it was read,
    // and whether the read fails.
    const Step steps[] = {
        { "the web sets two", nullptr, { "a=1", "b=1" }, { "a=1", "b=1" } },
        { "we set one and delete one", [&] { m_journal->noteOwnChange(*cookie("c", "1"), false); m_journal->noteOwnChange(*cookie("b", "1"), true); },
            { "a=1", "c=1" }, { "a=1" } },
        { "the web removes one and changes another", nullptr, { "c=2" }, { "a removed", "c=2" } },
        { "the web sets again what we deleted", [&] { m_journal->noteOwnChange(*cookie("a", "1"), true); }, { "a=3", "c=2" }, { "a=3", "c=2" } },
        { "ours asked after the read are not in it", nullptr, { "a=3", "c=2" }, { "a=3", "c=2" }, [&] { m_journal->noteOwnChange(*cookie("a", "4"), false); } },
        { "but in the next", nullptr, { "a=4", "c=2" }, { "c=2" } },
        { "a read that fails tells nothing", [&] { m_journal->noteOwnChange(*cookie("d", "1"), false); }, {}, { "c=2" }, nullptr, true },
        { "the next leaves out ours asked before the failure", nullptr, { "a=4", "c=2", "d=1" }, { "c=2" } },
    };
    m_jar.answer(0, {});
    auto start = mark();
    m_jar.answer(1, {});
    std::size_t read = 2;
    for (const auto& step : steps) {
        if (step.own)
            step.own();
        auto end = mark();
        if (step.ownWhileReading)
            step.ownWhileReading();
        if (step.readFails)
            m_jar.fail(read++);
        else
            m_jar.answer(read++, step.jar);
        ASSERT_TRUE(end->has_value()) << step.what;
        EXPECT_EQ(fields(m_journal->changesBetween(**start, **end)), step.changes) << step.what;
    }
}

} // namespace
