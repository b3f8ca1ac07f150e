#pragma once

#include <optional>
#include <string>

// The kind of device a device id is applied for, read once where it comes in (the framework's
// device type, or the text a caller hands in: its leading decimal number, else 0) and written
// as the server takes it, in two digits at least ("04").
class QVProductTypeCode {
public:
    explicit QVProductTypeCode(int code) : m_code(code) { }
    static QVProductTypeCode fromText(const std::optional<std::string>& text);

    int code() const { return m_code; }
    std::string string() const;

private:
    int m_code;
};
