#pragma once

#include <string>
#include <string_view>

// The scheme of the application's route URLs ("ruzodorede://<route>").
inline constexpr const char* kQVWSchemeName = "ruzodorede";

// "ruzodorede://" followed by the route's name. Built by appending, which also keeps GCC's
// bounds check quiet about concatenating a constant into a short string.
inline std::string qvw_routeURL(std::string_view route)
{
    std::string url(kQVWSchemeName);
    url += "://";
    url += route;
    return url;
}
