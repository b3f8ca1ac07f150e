/*
 * Decides the rectangle an inline image takes in a line, falling back to the image's own size, or
 * to nothing without an image.
 */
#include "graphics/NSTextAttachment.h"

#include <cmath>

CGRect NSTextAttachment::layoutBounds() const
{
    // Standardizing first turns a negative size into the same area with a positive one, so it is
    // not mistaken for empty.
    CGRect bounds = CGRectStandardize(m_bounds);
    bool usable = std::isfinite(bounds.origin.x) && std::isfinite(bounds.origin.y) && std::isfinite(bounds.size.width) && std::isfinite(bounds.size.height);
    if (usable && !bounds.isEmpty())
        return bounds;
    CGSize size = m_image ? m_image->size() : CGSizeZero;
    return CGRectMake(0, 0, size.width, size.height);
}
