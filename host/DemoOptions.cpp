/*
 * Turns the demo's command line into a DemoOptions, or into one error message at the first
 * argument that does not fit. parse walks the arguments once, taking a flag and, where the flag
 * needs one, the argument after it; the condition between --keep-server and the host flags is
 * checked after the walk, so their order does not matter. Host flags end up as pairs of
 * environment variable and value. note puts the given screen and language into words.
 */
#include "DemoOptions.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

// Pairs a flag with the environment variable its value is meant for; DemoScenario::startServer
// sets that variable.
struct HostOption {
    const char* flag;
    const char* variable;
};

// The error text in parse and the text of usage spell these codes out again, so a new language has
// to be added in all three places.
constexpr std::array kLanguages { "en", "zh-Hans", "zh-Hant", "ko", "ru", "uk" };

// "375x667" and the like; false for anything else or a size no phone has.
bool parseScreen(const std::string& text, double* width, double* height)
{
    auto cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    try {
        std::size_t used = 0;
        // stod stops at the first character it cannot read and reports the count in used, so both
        // halves must be used up: "375x667" gives 3 of 3 and 3 of 3, while "375x667pt" leaves two
        // characters and is refused. An empty half makes stod throw, which the catch turns into
        // false.
        double w = std::stod(text.substr(0, cross), &used);
        if (used != cross)
            return false;
        double h = std::stod(text.substr(cross + 1), &used);
        if (used != text.size() - cross - 1 || w < 240 || h < 320 || w > 2048 || h > 2732)
            return false;
        *width = w;
        *height = h;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

constexpr std::array kHostOptions {
    HostOption { "--api-host", "QV_API_HOST" },
    HostOption { "--login-host", "QV_LOGIN_HOST" },
    HostOption { "--web-host", "QV_WEB_HOST" },
    HostOption { "--content-host", "QV_CONTENT_HOST" },
    HostOption { "--device-api-host", "QV_DEVICE_API_HOST" },
    HostOption { "--log-host", "QV_LOG_HOST" },
};

}

std::optional<DemoOptions> DemoOptions::parse(const std::vector<std::string>& arguments, std::string* error)
{
    DemoOptions options;
    auto fail = [&](std::string message) -> std::optional<DemoOptions> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Steps index on to the next argument and returns it. One that starts with "--" counts as
        // the next flag, so "--out --verbose" gives no value; an empty string is returned as it
        // is, hence the empty() checks below.
        auto value = [&]() -> std::optional<std::string> {
            if (index + 1 >= arguments.size() || arguments[index + 1].starts_with("--"))
                return std::nullopt;
            return arguments[++index];
        };
        if (argument == "--keep-server") {
            options.keepServer = true;
            continue;
        }
        if (argument == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (argument == "--no-screens") {
            options.screens = false;
            continue;
        }
        if (argument == "--screen") {
            auto given = value();
            if (!given || !parseScreen(*given, &options.screenWidth, &options.screenHeight))
                return fail("--screen needs a size such as 375x812");
            options.screenGiven = true;
            continue;
        }
        if (argument == "--language") {
            auto given = value();
            if (!given || std::ranges::find(kLanguages, *given) == kLanguages.end())
                return fail("--language needs one of en, zh-Hans, zh-Hant, ko, ru, uk");
            options.language = *given;
            options.languageGiven = true;
            continue;
        }
        if (argument == "--out" || argument == "--ca-file") {
            auto given = value();
            if (!given || given->empty())
                return fail(argument + " needs a value");
            (argument == "--out" ? options.outDirectory : options.caFile) = *given;
            continue;
        }
        bool known = false;
        for (const auto& host : kHostOptions) {
            if (argument != host.flag)
                continue;
            auto given = value();
            if (!given || given->empty())
                return fail(argument + " needs a value");
            // A flag given twice adds two pairs; startServer sets them in this order, so the last
            // one wins.
            options.hosts.emplace_back(host.variable, *given);
            known = true;
        }
        if (!known)
            return fail("unknown option " + argument);
    }
    if (options.keepServer && !options.usesOwnServer())
        return fail("--keep-server applies only to the demo's own maker server");
    return options;
}

std::string DemoOptions::note() const
{
    std::string text;
    auto points = [](double value) {
        char number[16];
        // %g drops needless zeros: 375 prints as 375 and 390.5 as 390.5.
        std::snprintf(number, sizeof number, "%g", value);
        return std::string(number);
    };
    if (screenGiven)
        text = "Run with --screen " + points(screenWidth) + "x" + points(screenHeight) + ": a screen of " + points(screenWidth) + " by "
            + points(screenHeight) + " points.";
    if (languageGiven)
        text += (text.empty() ? "" : " ") + std::string("Run with --language ") + language + ": the framework speaks " + language + ".";
    return text;
}

std::string DemoOptions::usage()
{
    return "usage: qvhost demo [--out DIR] [--keep-server] [--verbose] [--no-screens] [--screen WxH] [--language CODE]\n"
           "                   [--api-host URL] [--login-host URL] [--web-host URL] [--content-host URL]\n"
           "                   [--device-api-host URL] [--log-host URL] [--ca-file PEM]\n"
           "Without host options the demo starts its own maker server on 127.0.0.1.\n"
           "The screens it walks through are pictured in DIR/screens (open index.html there).\n"
           "The framework speaks zh-Hans unless --language (en, zh-Hans, zh-Hant, ko, ru, uk) says otherwise.\n";
}
