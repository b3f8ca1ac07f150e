/*
 * Holds what was found in a frame as a type string and a rectangle, which the code variant extends
 * with a payload and corner points. The objects have no setters, so their contents stay as
 * constructed.
 */
#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The detector matches requested types by comparing these strings for equality.
inline const std::string AVMetadataObjectTypeQRCode = "org.iso.QRCode";
inline const std::string AVMetadataObjectTypeEAN13Code = "org.gs1.EAN-13";
inline const std::string AVMetadataObjectTypeEAN8Code = "org.gs1.EAN-8";
inline const std::string AVMetadataObjectTypeUPCECode = "org.gs1.UPC-E";
inline const std::string AVMetadataObjectTypeCode39Code = "org.iso.Code39";
inline const std::string AVMetadataObjectTypeCode128Code = "org.iso.Code128";
// Has no row in the code detector's table, so asking that detector for it enables nothing.
inline const std::string AVMetadataObjectTypeFace = "face";

// Something found in a frame. Bounds are in the frame's unit coordinates (0 to 1).
class AVMetadataObject : public NSObject {
public:
    AVMetadataObject(std::string type, CGRect bounds) : m_type(std::move(type)), m_bounds(bounds) { }

    const std::string& type() const { return m_type; }
    const CGRect& bounds() const { return m_bounds; }

private:
    std::string m_type;
    CGRect m_bounds;
};

// A decoded barcode or QR code.
class AVMetadataMachineReadableCodeObject : public AVMetadataObject {
public:
    AVMetadataMachineReadableCodeObject(std::string type, CGRect bounds, std::optional<std::string> stringValue, std::vector<CGPoint> corners)
        : AVMetadataObject(std::move(type), bounds), m_stringValue(std::move(stringValue)), m_corners(std::move(corners)) { }

    // None when the payload is not text.
    const std::optional<std::string>& stringValue() const { return m_stringValue; }
    // In the same unit coordinates as the bounds when made by the code detector, in the order zbar
    // reports them; empty when it gives no location.
    const std::vector<CGPoint>& corners() const { return m_corners; }

private:
    std::optional<std::string> m_stringValue;
    std::vector<CGPoint> m_corners;
};
