#pragma once

#include <compare>
#include <string>
#include <string_view>

// A device's MAC address, upper-cased once where it enters the system; two addresses are the
// same device when their texts are equal. Separators stay as the framework or the server wrote
// them: stored rows and the server know a device by exactly that text, so it is what goes back
// into the store, into requests and onto the screens. Any text is taken as it comes (a
// broadcast id stands in for a missing address); the empty text is no address.
class QVMacAddress {
public:
    QVMacAddress() = default;
    explicit QVMacAddress(std::string_view text);

    const std::string& string() const { return m_text; }
    bool isEmpty() const { return m_text.empty(); }

    friend bool operator==(const QVMacAddress&, const QVMacAddress&) = default;
    friend std::strong_ordering operator<=>(const QVMacAddress&, const QVMacAddress&) = default;

private:
    std::string m_text;
};
