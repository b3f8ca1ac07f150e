#pragma once

// The scheme of the application's route URLs ("ruzodorede://<route>").
inline constexpr const char* kQVWSchemeName = "ruzodorede";
