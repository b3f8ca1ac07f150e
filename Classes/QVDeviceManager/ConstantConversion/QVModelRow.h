#pragma once

#include <span>
#include <string>

// A row of a table from a device's model text to a number: the row's text is the whole model
// (Is) or a part of it (Contains). A table is tried in order and its first matching row wins,
// so exact codes come before the families containing them.
struct QVModelRow {
    enum class Match { Contains, Is };
    // The number of a QV608 row, whose generation follows the firmware version.
    static constexpr int kByFirmwareVersion = -1;

    Match match;
    const char* text;
    int value;

    // The first row of the table that matches the model; null when none does.
    static const QVModelRow* firstMatch(std::span<const QVModelRow> rows, const std::string& model);
};
