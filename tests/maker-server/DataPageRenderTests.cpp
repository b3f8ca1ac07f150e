// The maker's data pages in real WebKit: a user's recent history shown as a health app shows
// it, in the language the page is given. Each case leaves a picture of the page in the
// "screens" folder beside the test program for a person to look at.
#include "QVBluetoothUIKit/ScreenArtifacts.h"
#include "dispatch/RunLoop.h"
#include "maker-server/MakerServer.h"
#include "maker-server/SampleHistory.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"
#include "webkit/WKWebView.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Upper limit for a single wait on the run loop, used for scripts, page loads and snapshots alike.
constexpr double kWait = 60;

struct PageCase {
    const char* page;     // the path's first component
    const char* language; // as the page is told it
    const char* title;    // the page's title in that language
    const char* unit;     // the unit beside the day's main figure
    // Null where the caption is not checked.
    const char* caption;  // above it
};

const PageCase kCases[] = {
    { "step", "en", "Steps", "steps", "Yesterday" },
    { "step", "zh-Hans", "步数", "步", "昨天" },
    { "sleep", "en", "Sleep", "Asleep", "Last night" },
    { "sleep", "zh-Hans", "睡眠", "睡眠时长", "昨晚" },
    { "heartRate", "en", "Heart rate", "bpm", nullptr },
    { "heartRate", "zh-Hans", "心率", "次/分", nullptr },
    { "aerobic", "en", "Workouts", "Workouts", "Last 7 days" },
    { "aerobic", "zh-Hans", "有氧运动", "运动次数", "近 7 天" },
    { "bloodpressure", "en", "Blood pressure", "mmHg", nullptr },
    { "bloodpressure", "zh-Hans", "血压", "mmHg", nullptr },
    { "weight", "en", "Weight", "kg", nullptr },
    { "weight", "zh-Hans", "体重", "公斤", nullptr },
};

// Gives each test its own server, account and web view. A test usually calls seedHistory, then
// open, and then reads the page with text.
class DataPageRender : public testing::TestWithParam<PageCase> {
protected:
    void SetUp() override
    {
        std::string error;
        // A failed assertion here also keeps the test body from running, so no test goes on
        // without a server.
        ASSERT_TRUE(maker.start(&error)) << error;
        account = maker.store().createAccount("qvdemo", "page-viewer");
        window = UIWindow::make(CGRectMake(0, 0, 375, 1240));
        view = WKWebView::make(CGRectMake(0, 0, 375, 1240));
        window->addSubview(view);
        window->makeKeyAndVisible();
    }

    // Fills the account with history generated from the present time, which suits captions such as
    // "Yesterday". It has to come before open, because the page fetches its records while loading;
    // a test that skips it sees an account without data.
    void seedHistory()
    {
        for (auto& upload : SampleHistory::forUser(account.userId, "D1", std::time(nullptr)))
            ASSERT_TRUE(maker.store().addMeasurements(upload.requestName, account.userId, upload.records));
    }

    // Loads the page with the query and waits until it has its records or knows it has none.
    void open(const std::string& page, const std::string& query)
    {
        // The weight page has a different file name from the others.
        auto file = page == "weight" ? "perfect.html" : "home.html";
        auto url = NSURL::URLWithString(maker.httpUrl() + "/" + page + "/0.0.1/" + file + "?" + query);
        ASSERT_TRUE(url);
        // Marks the page shown so far, so the wait is for the new one.
        script("window.qvStale = true");
        view->loadRequest(NSURLRequest(*url));
        // A new document has a new window object, so the mark disappears with the old page.
        // Without it, a second open in the same test would be satisfied at once by the qvPage
        // still showing. Both records and error are null while the page is loading, and an error
        // ends the wait as well, so callers can check failures too.
        ASSERT_TRUE(reaches("!window.qvStale && !!window.qvPage && (qvPage.records !== null || qvPage.error !== null)")) << page;
    }

    // Makes the asynchronous evaluation look like a plain call by running the main loop until the
    // callback has come. The result is empty when the wait runs out or the callback brings no
    // value; the error itself is not passed on.
    std::optional<Value> script(const std::string& text)
    {
        bool done = false;
        std::optional<Value> result;
        view->evaluateJavaScript(text, [&](const std::optional<Value>& value, const std::shared_ptr<NSError>&) {
            result = value;
            done = true;
        });
        RunLoop::main().runUntil([&] { return done; }, kWait);
        return result;
    }

    // Converting on the page's side lets numbers and booleans be compared as text, so a count
    // arrives as "24" and a flag as "true". A failed script gives an empty string.
    std::string text(const std::string& expression)
    {
        auto value = script("String(" + expression + ")");
        return value && value->is_string() ? value->get<std::string>() : std::string();
    }

    // Evaluates the condition again on each poll. The double negation makes any value a boolean,
    // and a script that fails, perhaps because the page is not ready, counts as not yet.
    bool reaches(const std::string& condition)
    {
        return RunLoop::main().runUntil([&] {
            auto value = script("!!(" + condition + ")");
            return value && value->is_boolean() && value->get<bool>();
        }, kWait);
    }

    void picture(const std::string& name)
    {
        bool taken = false;
        // The image handed over is not used. Waiting for the snapshot to finish comes first, and
        // then the whole window is drawn to the file.
        view->takeSnapshot([&](const std::shared_ptr<UIImage>&, const std::shared_ptr<NSError>&) { taken = true; });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return taken; }, kWait));
        EXPECT_TRUE(ViewRenderer::writePNG(*window, screenArtifact("data-page-" + name + ".png")));
    }

    // Declared first and so destroyed last, after the fixture has let go of the view that loads
    // from it.
    MakerServer maker;
    MakerAccount account;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<WKWebView> view;
};

} // namespace

TEST_P(DataPageRender, ShowsTheDaysFiguresAChartAndRowsWithUnits)
{
    auto& c = GetParam();
    seedHistory();
    // The page learns both the account and the language from its query string.
    open(c.page, "accessToken=" + account.accessToken + "&lang=" + c.language);
    EXPECT_EQ(text("qvPage.language"), c.language);
    EXPECT_EQ(text("document.title"), c.title);
    EXPECT_EQ(text("document.documentElement.lang"), c.language);
    EXPECT_EQ(text("document.querySelector('#summary .main .unit').textContent"), c.unit);
    if (c.caption) {
        EXPECT_EQ(text("document.querySelector('#summary .caption').textContent"), c.caption);
    }
    EXPECT_FALSE(text("document.querySelector('#summary .main .value').textContent").empty());
    // The day's main figure has to be accompanied by at least one more.
    EXPECT_GE(std::stoi(text("document.querySelectorAll('#summary .figure').length")), 2);
    // The chart draws the records; the rows give each with its unit.
    EXPECT_EQ(text("document.getElementById('chartCard').hidden"), "false");
    EXPECT_GT(std::stoi(text("document.querySelectorAll('#chart svg rect, #chart svg path, #chart svg circle').length")), 0);
    EXPECT_GT(std::stoi(text("document.querySelectorAll('#records .row').length")), 0);
    // A row without an amount would make the two counts differ.
    EXPECT_EQ(text("document.querySelectorAll('#records .row').length"), text("document.querySelectorAll('#records .row .amount').length"));
    // Summary and rows are joined so that one search covers both places where a raw record could
    // appear.
    auto shown = text("document.getElementById('summary').textContent + document.getElementById('records').textContent");
    EXPECT_EQ(shown.find('{'), std::string::npos) << "no record shown as its JSON: " << shown;
    EXPECT_EQ(shown.find("Time"), std::string::npos) << shown;
    picture(std::string(c.page) + "-" + c.language);
}

INSTANTIATE_TEST_SUITE_P(Pages, DataPageRender, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<PageCase>& info) {
        std::string name = std::string(info.param.page) + "_" + info.param.language;
        // Test names may hold only letters, digits and underscores, so the dash goes: step with
        // zh-Hans becomes step_zhHans.
        std::erase(name, '-');
        return name;
    });

// The script compares each text element's box with the summary card, allowing half a pixel for
// rounding. Inline elements are left out of the scrollWidth check because their clientWidth is 0.
// To find wrapped text it takes the rectangles of a text node and counts their distinct tops: more
// than one means more than one line. It uses the parameterized fixture as a plain one, which works
// as long as GetParam is not called.
TEST_F(DataPageRender, OnTheNarrowestPhoneItsFiguresKeepToTheirCardsAndWords)
{
    // What the page's summary does wrong, if anything: a text that runs out of its box or
    // its card, or one that breaks over lines (a figure, a unit, a label).
    const std::string faults = R"JS((function () {
      var faults = [];
      var card = document.getElementById('summary').getBoundingClientRect();
      document.querySelectorAll('#summary .value, #summary .unit, #summary .label, #summary .chip, #summary .caption').forEach(function (e) {
        var box = e.getBoundingClientRect();
        if (box.right > card.right + 0.5 || box.left < card.left - 0.5) faults.push(e.textContent + ' runs out of its card');
        if (e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).display !== 'inline') faults.push(e.textContent + ' runs out of its box');
        e.childNodes.forEach(function (node) {
          if (node.nodeType !== Node.TEXT_NODE) return;
          var range = document.createRange();
          range.selectNodeContents(node);
          var tops = {};
          [].forEach.call(range.getClientRects(), function (line) { tops[Math.round(line.top)] = true; });
          if (Object.keys(tops).length > 1) faults.push(node.textContent + ' breaks over lines');
        });
      });
      return faults.join('; ');
    })())JS";
    seedHistory();
    // Window and view are narrowed together before the first page loads, so each page is laid out
    // at 320 from the start.
    window->setFrame(CGRectMake(0, 0, 320, 1240));
    view->setFrame(CGRectMake(0, 0, 320, 1240));
    for (const char* language : { "ru", "uk", "en", "zh-Hans" }) {
        for (const char* page : { "sleep", "bloodpressure", "step", "heartRate", "aerobic", "weight" }) {
            open(page, "accessToken=" + account.accessToken + "&lang=" + language);
            // The script returns its findings as one string, so an empty one means no faults and a
            // failure prints them all.
            EXPECT_EQ(text(faults), "") << page << " in " << language;
            if (std::string(language) == "ru")
                picture(std::string(page) + "-ru-320");
        }
    }
}

TEST_F(DataPageRender, TheStepPageAddsUpTheDay)
{
    seedHistory();
    int steps = 0;
    // The expected total is summed from the server's own store, so it holds for whatever amounts
    // the sample history contains.
    for (auto& record : maker.store().measurements("QVUploadBraceletStep", account.userId))
        steps += record["step"].get<int>();
    open("step", "accessToken=" + account.accessToken + "&lang=en");
    // The expected number is formatted by the same JavaScript engine, so digit grouping matches:
    // 8200 would read "8,200" on both sides.
    EXPECT_EQ(text("document.querySelector('#summary .main .value').textContent"), text("(" + std::to_string(steps) + ").toLocaleString('en')"));
    EXPECT_EQ(text("document.querySelectorAll('#chart svg rect').length"), "24") << "a bar for each hour";
    // Each stored record gets its own row, while the chart gathers them by hour.
    EXPECT_EQ(text("document.querySelectorAll('#records .row').length"), std::to_string(maker.store().measurements("QVUploadBraceletStep", account.userId).size()));
    EXPECT_EQ(text("document.querySelector('#records .row .amount .unit').textContent"), "steps");
}

TEST_F(DataPageRender, TakesItsLanguageFromWhatItIsGiven)
{
    // The rows cover an exact match, an underscore as separator, a region that decides the Chinese
    // script, the longer parameter name, a region that is dropped, and capital letters.
    struct Given {
        const char* query;
        const char* language;
    } cases[] = {
        { "lang=zh-Hans", "zh-Hans" },
        { "lang=zh_CN", "zh-Hans" },
        { "lang=zh-TW", "zh-Hant" },
        { "language=zh-Hant-HK", "zh-Hant" },
        { "lang=ko-KR", "ko" },
        { "lang=ru", "ru" },
        { "lang=uk-UA", "uk" },
        { "lang=EN", "en" },
    };
    for (auto& given : cases) {
        open("weight", std::string("accessToken=") + account.accessToken + "&" + given.query);
        EXPECT_EQ(text("qvPage.language"), given.language) << given.query;
    }
    // A language the page does not have leaves the web view's own; a cookie tells it too.
    open("weight", "accessToken=" + account.accessToken + "&lang=fr");
    // What the web view itself prefers depends on where the test runs, so the check is only that
    // the unknown language was not adopted.
    auto own = text("qvPage.language");
    EXPECT_NE(own, "fr");
    // path=/ makes the cookie apply to the whole server and not just to the folder of the current
    // page. It is set from a page already loaded, so it belongs to the right host.
    script("document.cookie = 'lang=ko; path=/'");
    // The query names no language this time, which leaves the cookie to decide.
    open("weight", "accessToken=" + account.accessToken);
    EXPECT_EQ(text("qvPage.language"), "ko");
}

TEST_F(DataPageRender, SaysSoWhenThereIsNothingOrItCannotLoad)
{
    // No history was seeded, so the load succeeds with an empty list, and the page shows a message
    // and hides its chart.
    open("sleep", "accessToken=" + account.accessToken + "&lang=zh-Hans");
    EXPECT_EQ(text("document.querySelector('#summary .status').textContent"), "暂无睡眠数据");
    EXPECT_EQ(text("document.getElementById('chartCard').hidden"), "true");
    picture("sleep-empty-zh-Hans");

    open("heartRate", "accessToken=wrong&lang=en");
    // The server's own message is kept in qvPage.error, while the reader sees a general sentence
    // in the page's language.
    EXPECT_EQ(text("qvPage.error"), "accessToken is invalid or expired");
    EXPECT_EQ(text("document.querySelector('#summary .status').textContent"), "The records could not be loaded");
    EXPECT_EQ(text("document.getElementById('records').hidden"), "true");
}
