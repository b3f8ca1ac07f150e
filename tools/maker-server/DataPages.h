#pragma once

#include <span>
#include <string>
#include <string_view>

// The six data pages that the web container shows, and its warm-up page. Each page talks to
// the native screen through the page bridge (window.QVJavascriptBridge): on load it asks for
// its own part of the native handlers (bar title, colour, look, buttons, padding, HUD), and its
// buttons push a route and pop the screen; it reads the user's uploaded records from this
// server and shows them with a QR card of its address.
class DataPages {
public:
    struct Page {
        std::string_view name;        // the path's first component
        std::string_view file;        // home.html, or perfect.html for the weight page
        std::string_view title;
        std::string_view requestName; // the upload whose records it shows
        // The native calls made once the bridge is there, in order, as a JSON array of
        // [handlerName, data]; "@ORIGIN@" in a text becomes the page's origin. A colour set
        // by "setNavigationBarColor" is not kept, so it comes after the calls that apply the
        // kept configuration.
        std::string_view setUpCalls;
        // The page's wait indicator: "hudLoading" (1 and 0) or showLoading and hideLoading.
        bool usesHudLoading;
    };

    static constexpr std::string_view kWarmUpPath = "/sportsAppWebViews/webpack/simple_page/test.html";
    static constexpr std::string_view kRecordsPath = "/pages/api/records";

    static std::span<const Page> pages();
    // "/step/0.0.1/home.html" gives the step page; other paths give nothing.
    static const Page* match(std::string_view path);
    static std::string html(const Page& page);
    static std::string warmUpHtml();
};
