#pragma once

#include "graphics/UIImage.h"
#include "runtime/NSObject.h"

#include <memory>

// An image standing inline in attributed text as one character (U+FFFC). Its bounds place the
// image relative to the baseline (y up); zero bounds mean the image's own size on the baseline.
class NSTextAttachment : public NSObject {
public:
    static std::shared_ptr<NSTextAttachment> make() { return std::make_shared<NSTextAttachment>(); }

    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image) { m_image = std::move(image); }
    CGRect bounds() const { return m_bounds; }
    void setBounds(CGRect bounds) { m_bounds = bounds; }

    // The rectangle the attachment takes in a line: the bounds, or the image's size.
    CGRect layoutBounds() const;

private:
    std::shared_ptr<UIImage> m_image;
    CGRect m_bounds;
};
