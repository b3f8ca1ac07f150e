/*
 * Tests how cookies are parsed from Set-Cookie, kept in a storage and sent back. Two tests drive a
 * session against a local server, one of them through a redirect between host names; the rest call
 * the cookie and storage classes directly. The usual path is header text to cookie, cookie to
 * storage, then storage to a Cookie header for some URL. Limits per domain, per request and in
 * total are read from the storage's constants. Tests that depend on expiry hold a VirtualClock.
 */
#include "NetworkTestServer.h"

#include "network/NSHTTPCookie.h"
#include "network/NSHTTPCookieStorage.h"
#include "support/LocalHttpServer.h"
#include "support/VirtualClock.h"

namespace {

// Dereferences the result at once, so text must be a URL that URLWithString accepts.
NSURL at(const char* text)
{
    return *NSURL::URLWithString(text);
}

// Gives the first cookie made from one Set-Cookie line as answered by url, or null when the line
// was refused. The URL matters because it supplies the default domain and path.
std::shared_ptr<NSHTTPCookie> parsed(const std::string& setCookie, const char* url)
{
    HTTPHeaderFields fields;
    fields.append("Set-Cookie", setCookie);
    auto cookies = NSHTTPCookie::cookiesWithResponseHeaderFields(fields, at(url));
    return cookies.empty() ? nullptr : cookies.front();
}

// The Cookie header that the storage's matches for url would make, with "" when nothing matches.
// It uses cookiesForURL, so the limit of cookiesToSendToURL plays no part here.
std::string cookieHeaderFor(const NSHTTPCookieStorage& storage, const char* url)
{
    return NSHTTPCookie::requestHeaderFieldsWithCookies(storage.cookiesForURL(at(url))).value("Cookie").value_or("");
}

} // namespace

class HTTPCookieRoundTrip : public NetworkTestServer { };

TEST_F(HTTPCookieRoundTrip, ResponseCookiesAreStoredAndSentBack)
{
    auto storage = std::make_shared<NSHTTPCookieStorage>();
    auto configuration = trustingConfiguration();
    // The session shares this storage object with the test, which can therefore look at and delete
    // what responses have set.
    configuration.HTTPCookieStorage = storage;
    auto session = NSURLSession::sessionWithConfiguration(configuration);
    // Sends one request to the echo route and returns the JSON describing it, or null JSON when no
    // data came. The query is appended as it is, so cookie text in it must be percent-encoded. The
    // handler refers to the local reply, which is why the wait comes before the return.
    auto echo = [&](const std::string& query, bool handleCookies = true) {
        NSMutableURLRequest request(url("/__control/echo" + query));
        request.setHTTPShouldHandleCookies(handleCookies);
        Awaited<nlohmann::json> reply;
        session->dataTaskWithRequest(request, [&](std::optional<Data> data, auto, auto) {
            reply.set(data ? nlohmann::json::parse(data->view(), nullptr, false) : nlohmann::json());
        })->resume();
        return reply.wait().value_or(nlohmann::json());
    };

    // Decoded, the two cookies are "accessToken=t-1; Path=/" and "userId=100001". The second names
    // no path and takes the directory of /__control/echo.
    echo("?setCookie=accessToken%3Dt-1%3B%20Path%3D%2F&setCookie=userId%3D100001");
    ASSERT_EQ(storage->cookies().size(), 2u);
    EXPECT_EQ(storage->cookies()[0]->domain(), "127.0.0.1");

    auto headers = echo("")["headers"];
    EXPECT_EQ(headers["Cookie"], "userId=100001; accessToken=t-1") << "userId's default path /__control is the more specific";
    EXPECT_FALSE(echo("", false)["headers"].contains("Cookie")) << "a request may decline cookies";

    // The list is in the order of setting, not of sending, so index 0 is accessToken although
    // userId goes first in the header.
    storage->deleteCookie(storage->cookies()[0]);
    EXPECT_EQ(echo("")["headers"]["Cookie"], "userId=100001");
}

// Each response of a redirect chain sets cookies for the URL it answered: a host the server
// sends the client on to cannot plant cookies for the host the request started at, nor does it
// get that host's cookies.
TEST(HTTPCookieRedirect, CookiesBelongToTheHostThatSetThem)
{
    // The handlers run on the server's side while the test thread waits, so the recorded headers
    // are guarded.
    std::mutex mutex;
    std::string sentToStart;
    std::string sentToLanding;
    LocalHttpServer server;
    server.routes().Get("/start", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        sentToStart = request.get_header_value("Cookie");
        response.set_header("Set-Cookie", "first=1");
        // One server plays two hosts: the redirect leads back to it under the name localhost,
        // which is a different cookie host from that of the start URL.
        response.set_redirect(server.url("/elsewhere/landing", "localhost"));
    });
    server.routes().Get("/elsewhere/landing", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        sentToLanding = request.get_header_value("Cookie");
        response.set_header("Set-Cookie", "planted=1");
        response.set_content("{}", "application/json");
    });
    ASSERT_TRUE(server.start());
    auto storage = std::make_shared<NSHTTPCookieStorage>();
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration.HTTPCookieStorage = storage;
    auto session = NSURLSession::sessionWithConfiguration(configuration);
    // Runs the whole chain and returns the final status, or 0 without a response; 200 shows that
    // the redirect was followed.
    auto follow = [&] {
        Awaited<long> status;
        session->dataTaskWithURL(*NSURL::URLWithString(server.url("/start")), [&](auto, std::shared_ptr<NSHTTPURLResponse> response, auto) {
            status.set(response ? response->statusCode() : 0);
        })->resume();
        return status.wait().value_or(0);
    };
    ASSERT_EQ(follow(), 200);

    auto start = server.url("/start");
    auto landing = server.url("/elsewhere/other", "localhost");
    EXPECT_EQ(cookieHeaderFor(*storage, start.c_str()), "first=1");
    EXPECT_EQ(cookieHeaderFor(*storage, landing.c_str()), "planted=1") << "its default path is that of the landing URL";
    // Neither cookie fits: first=1 belongs to the other host, and planted=1 has the path
    // /elsewhere.
    EXPECT_EQ(cookieHeaderFor(*storage, server.url("/start", "localhost").c_str()), "");

    // On the first run the storage was empty when /start was asked, so only a second run shows
    // what is sent. Both handlers overwrite their record, leaving the values of this run.
    ASSERT_EQ(follow(), 200);
    // Taken only after follow has returned; held earlier, it would block the handlers that the
    // test is waiting for.
    std::lock_guard lock(mutex);
    EXPECT_EQ(sentToStart, "first=1");
    EXPECT_EQ(sentToLanding.find("first"), std::string::npos) << "the first host's cookies stay with it";
}

TEST(HTTPCookie, SetCookieAttributes)
{
    VirtualClock clock;
    struct Case {
        const char* header;
        const char* url;
        bool accepted;
        const char* domain;
        const char* path;
        bool session;
    };
    // A domain with a leading dot marks a cookie that named Domain; without the attribute the bare
    // host is kept. Refused are a foreign domain, the single label "example", part of an IP
    // address, a missing name and a missing equals sign. The default path drops the last segment,
    // so /step/home.html gives /step. Max-Age or Expires ends session-only status.
    const Case cases[] = {
        { "a=1", "https://h5.qvmaker.example/step/home.html", true, "h5.qvmaker.example", "/step", true },
        { "a=1; Path=/; Domain=qvmaker.example", "https://h5.qvmaker.example/x", true, ".qvmaker.example", "/", true },
        { "a=1; Domain=.other.example", "https://h5.qvmaker.example/x", false, "", "", true },
        { "a=1; Domain=example", "https://h5.qvmaker.example/x", false, "", "", true },
        { "a=1; Domain=0.0.1", "http://127.0.0.1/x", false, "", "", true },
        { "a=1; Domain=127.0.0.1", "http://127.0.0.1/x", true, ".127.0.0.1", "/", true },
        { "a=1; Max-Age=60", "https://h5.qvmaker.example/", true, "h5.qvmaker.example", "/", false },
        { "a=1; Expires=Wed, 09 Jun 2100 10:18:14 GMT", "https://h5.qvmaker.example/", true, "h5.qvmaker.example", "/", false },
        { "=1", "https://h5.qvmaker.example/", false, "", "", true },
        { "novalue", "https://h5.qvmaker.example/", false, "", "", true },
    };
    for (auto& c : cases) {
        auto cookie = parsed(c.header, c.url);
        // A refused row stops here, as there is no cookie to compare and its domain and path
        // columns are fillers.
        ASSERT_EQ(cookie != nullptr, c.accepted) << c.header;
        if (!cookie)
            continue;
        EXPECT_EQ(cookie->domain(), c.domain) << c.header;
        EXPECT_EQ(cookie->path(), c.path) << c.header;
        EXPECT_EQ(cookie->isSessionOnly(), c.session) << c.header;
    }
    EXPECT_DOUBLE_EQ(*parsed("a=1; Max-Age=60", "https://h/")->expiresDate(), VirtualClock::kStart + 60) << "Max-Age counts from the clock's now";
    // The name counts towards the limit: 3 + 4093 = 4096.
    EXPECT_TRUE(parsed("big=" + std::string(4093, 'x'), "https://h/")) << "4096 bytes of name and value";
    EXPECT_FALSE(parsed("big=" + std::string(4094, 'x'), "https://h/")) << "one byte more";
}

TEST(HTTPCookie, StorageMatchesDomainPathAndSecurity)
{
    VirtualClock clock;
    NSHTTPCookieStorage storage;
    storage.setCookie(parsed("site=1; Domain=qvmaker.example; Path=/", "https://h5.qvmaker.example/"));
    storage.setCookie(parsed("step=2; Path=/step", "https://h5.qvmaker.example/"));
    storage.setCookie(parsed("secret=3; Path=/; Secure", "https://h5.qvmaker.example/"));
    storage.setCookie(parsed("short=4; Path=/; Max-Age=10", "https://h5.qvmaker.example/"));

    // The longest path goes first, so step=2 overtakes site=1, which was stored before it; the
    // three with path / keep their order of setting.
    EXPECT_EQ(cookieHeaderFor(storage, "https://h5.qvmaker.example/step/0.0.1/home.html"), "step=2; site=1; secret=3; short=4");
    EXPECT_EQ(cookieHeaderFor(storage, "http://h5.qvmaker.example/stepper"), "site=1; short=4") << "no secure cookie over http; /step is not /stepper";
    // Only site named a Domain, so only it reaches a sibling host; the others stay with h5.
    EXPECT_EQ(cookieHeaderFor(storage, "https://api.qvmaker.example/"), "site=1");
    // The domain has to match at the end of the host name, not somewhere inside it.
    EXPECT_EQ(cookieHeaderFor(storage, "https://qvmaker.example.evil/"), "");

    // One second past the Max-Age of 10, so short is dropped and three of four remain.
    clock.advance(11);
    EXPECT_EQ(storage.cookies().size(), 3u) << "an expired cookie is gone";
    storage.setCookie(parsed("site=5; Domain=qvmaker.example; Path=/", "https://h5.qvmaker.example/"));
    EXPECT_EQ(storage.cookies().front()->value(), "5") << "same name, domain and path replaces in place";
    storage.setCookie(parsed("site=; Domain=qvmaker.example; Path=/; Max-Age=0", "https://h5.qvmaker.example/"));
    EXPECT_EQ(storage.cookies().size(), 2u) << "an already expired cookie deletes its namesake";
}

// A response may set thousands of cookies, each under a new name: a domain keeps a few of
// them within a few kilobytes, the ones it had first, so the account's cookies set before the
// flood stay and every later request carries a Cookie header that servers accept.
TEST(HTTPCookie, AFloodCostsTheFloodingCookiesNotTheAccount)
{
    NSHTTPCookieStorage storage;
    // Stores through setCookies with the answering URL, the way a whole response is handled.
    auto store = [&](const std::string& setCookie, const std::string& url) {
        HTTPHeaderFields fields;
        fields.append("Set-Cookie", setCookie);
        storage.setCookies(NSHTTPCookie::cookiesWithResponseHeaderFields(fields, at(url.c_str())), at(url.c_str()));
    };
    store("userId=100001; Path=/", "https://api.flood.example/");
    store("accessToken=" + std::string(200, 't') + "; Path=/", "https://api.flood.example/");
    store("session=kept; Path=/", "https://other.example/");
    HTTPHeaderFields flood;
    for (int i = 0; i < 1000; ++i)
        flood.append("Set-Cookie", "c" + std::to_string(i) + "=" + std::string(i % 2 ? 10 : 150, 'x') + "; Path=/");
    // All 1000 lines arrive as one response. Names and values come to 3890 + 500 * 150 + 500 * 10
    // = 83890 bytes, and the mixed sizes mean that a small cookie may still fit where a large one
    // does not.
    storage.setCookies(NSHTTPCookie::cookiesWithResponseHeaderFields(flood, at("https://api.flood.example/")), at("https://api.flood.example/"));

    auto kept = storage.cookiesForURL(at("https://api.flood.example/"));
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept[0]->name(), "userId");
    EXPECT_EQ(kept[1]->name(), "accessToken") << "the account's cookies stay";
    EXPECT_EQ(kept[2]->name(), "c0") << "the first of the flood, as far as there is room";
    EXPECT_LE(kept.size(), NSHTTPCookieStorage::kMaximumCookiesPerDomain);
    EXPECT_NE(kept.back()->name(), "c999") << "the last of the flood found no room";
    std::size_t bytes = 0;
    for (auto& cookie : kept)
        bytes += cookie->name().size() + cookie->value().size();
    EXPECT_LE(bytes, NSHTTPCookieStorage::kMaximumBytesPerDomain);
    // The header is longer than the bytes counted above, since each cookie adds an equals sign and
    // a separator.
    EXPECT_LE(cookieHeaderFor(storage, "https://api.flood.example/").size(), std::size_t { 5000 });
    EXPECT_EQ(cookieHeaderFor(storage, "https://other.example/"), "session=kept") << "another domain's cookies stay";

    // A cookie of the account that grows takes its room from the newest of its domain.
    store("accessToken=" + std::string(1000, 'T') + "; Path=/", "https://api.flood.example/");
    kept = storage.cookiesForURL(at("https://api.flood.example/"));
    // The replaced cookie keeps its place behind userId. Its 800 extra bytes must come from
    // elsewhere in the domain, and the sum below shows that the limit still holds.
    EXPECT_EQ(kept[1]->value(), std::string(1000, 'T'));
    bytes = 0;
    for (auto& cookie : kept)
        bytes += cookie->name().size() + cookie->value().size();
    EXPECT_LE(bytes, NSHTTPCookieStorage::kMaximumBytesPerDomain);

    // Once the flooding cookies expire, new ones find room again.
    for (int i = 0; i < 1000; ++i)
        store("c" + std::to_string(i) + "=; Path=/; Max-Age=0", "https://api.flood.example/");
    store("late=1; Path=/", "https://api.flood.example/");
    // An exact match: no c cookie is left, both account cookies survived, and late was admitted.
    // Expiring a name that was never stored does no harm.
    EXPECT_EQ(cookieHeaderFor(storage, "https://api.flood.example/"), "userId=100001; accessToken=" + std::string(1000, 'T') + "; late=1");
}

// A host matches the cookies of its own domain and of the domains above it, each full: what a
// request carries stays within its own limit, the cookies set earliest first.
TEST(HTTPCookie, ARequestCarriesTheEarliestCookiesWithinItsLimit)
{
    NSHTTPCookieStorage storage;
    storage.setCookie(parsed("account=1; Domain=flood.example; Path=/", "https://api.flood.example/"));
    // The same 60 names count as different cookies under a bare host, .api.flood.example and
    // .flood.example. Each group offers 10 * 102 + 50 * 103 = 6170 bytes, and a request to api
    // matches all three groups.
    for (const char* domain : { "", "; Domain=api.flood.example", "; Domain=flood.example" }) {
        for (int i = 0; i < 60; ++i)
            storage.setCookie(parsed("c" + std::to_string(i) + "=" + std::string(100, 'x') + domain + "; Path=/", "https://api.flood.example/"));
    }
    auto url = at("https://api.flood.example/");
    auto sent = storage.cookiesToSendToURL(url);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front()->name(), "account");
    std::size_t bytes = 0;
    for (auto& cookie : sent)
        bytes += cookie->name().size() + cookie->value().size();
    EXPECT_LE(bytes, NSHTTPCookieStorage::kMaximumBytesPerRequest);
    // Strictly more matches than sent cookies proves that the request limit really cut something;
    // otherwise the check on bytes could pass without being tested.
    EXPECT_GT(storage.cookiesForURL(url).size(), sent.size()) << "the storage still answers for every matching cookie";
}

// Beyond the total, the oldest cookie of all gives way.
TEST(HTTPCookie, StorageKeepsABoundedNumberInAll)
{
    NSHTTPCookieStorage storage;
    storage.setCookie(parsed("session=kept; Path=/", "https://other.example/"));
    // A single host can't fill the storage because of its own limit, so hosts are added until the
    // total is reached. The size is looked at only between hosts; should the last one go past the
    // total, the oldest cookies have already begun to give way.
    for (int host = 0; storage.cookies().size() < NSHTTPCookieStorage::kMaximumCookies; ++host) {
        for (std::size_t i = 0; i < NSHTTPCookieStorage::kMaximumCookiesPerDomain; ++i)
            storage.setCookie(parsed("c" + std::to_string(i) + "=1; Path=/", ("https://h" + std::to_string(host) + ".example/").c_str()));
    }
    storage.setCookie(parsed("last=1; Path=/", "https://last.example/"));
    EXPECT_EQ(storage.cookies().size(), NSHTTPCookieStorage::kMaximumCookies);
    // The session cookie was set before the others, so it is the first to go.
    EXPECT_EQ(cookieHeaderFor(storage, "https://other.example/"), "");
    EXPECT_EQ(cookieHeaderFor(storage, "https://last.example/"), "last=1");
}

TEST(HTTPCookie, PropertiesMakeCookies)
{
    // There is no domain property, so the host of the origin URL serves as the domain, while the
    // given path wins over the URL's /step. Without an expiry the cookie lasts for the session.
    auto cookie = NSHTTPCookie::cookieWithProperties({ { NSHTTPCookieName, "accessToken" }, { NSHTTPCookieValue, "t" },
        { NSHTTPCookieOriginURL, "https://h5.qvmaker.example/step" }, { NSHTTPCookiePath, "/" }, { NSHTTPCookieVersion, "0" } });
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->domain(), "h5.qvmaker.example");
    EXPECT_TRUE(cookie->isSessionOnly());
    EXPECT_FALSE(NSHTTPCookie::cookieWithProperties({ { NSHTTPCookieName, "a" }, { NSHTTPCookieValue, "1" } })) << "no domain";
}
