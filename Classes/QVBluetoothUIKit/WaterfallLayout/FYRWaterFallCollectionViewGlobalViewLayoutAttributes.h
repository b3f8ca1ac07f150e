/*
 * Extends the layout attributes with one flag, which the layout sets while it stretches the header
 * and the header's view can read.
 */
#pragma once

#include "uikit/UICollectionViewLayoutAttributes.h"

#include <memory>

// The global header's attributes: expandContent tells its view that a pull-down stretches it.
class FYRWaterFallCollectionViewGlobalViewLayoutAttributes : public UICollectionViewLayoutAttributes {
public:
    static std::shared_ptr<FYRWaterFallCollectionViewGlobalViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const NSIndexPath& indexPath);

    bool expandContent() const { return m_expandContent; }
    void setExpandContent(bool expand) { m_expandContent = expand; }

    // A further field here must also go into copy and isEqual, or copies lose it and changes to it
    // pass unnoticed.
    std::shared_ptr<UICollectionViewLayoutAttributes> copy() const override;
    bool isEqual(const UICollectionViewLayoutAttributes& other) const override;

private:
    bool m_expandContent { false };
};
