#pragma once

#include <optional>
#include <string>

class QVWQRScannerViewController;

// What the host hears from the scanner screen, on the main queue. Both are optional.
class QVWQRScannerDelegate {
public:
    virtual ~QVWQRScannerDelegate() = default;
    // After the screen's completion block.
    virtual void readerDidScanResult(QVWQRScannerViewController&, const std::optional<std::string>& /*result*/) { }
    // After the completion block heard nothing (nil).
    virtual void readerDidCancel(QVWQRScannerViewController&) { }
};
