/*
 * Describes how one cell or supplementary view is placed and shown. Position is stored as a centre
 * and an untransformed size, and frame derives the rectangle from them on demand. The factories
 * set the identity, and copying and comparing cover the same set of fields.
 */
#include "UICollectionViewLayoutAttributes.h"

#include <algorithm>
#include <array>

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(const NSIndexPath& indexPath)
{
    auto attributes = std::make_shared<UICollectionViewLayoutAttributes>();
    attributes->m_indexPath = indexPath;
    return attributes;
}

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const NSIndexPath& indexPath)
{
    auto attributes = std::make_shared<UICollectionViewLayoutAttributes>();
    attributes->m_indexPath = indexPath;
    attributes->m_category = UICollectionElementCategory::SupplementaryView;
    attributes->m_kind = kind;
    return attributes;
}

// Gives the bounding box after the transform. A 100 by 50 view centred at (100, 100) and scaled by
// 2 has corners at 100 and 50 either side of the centre, so its frame is (0, 50, 200, 100).
CGRect UICollectionViewLayoutAttributes::frame() const
{
    const CGFloat halfWidth = m_size.width / 2;
    const CGFloat halfHeight = m_size.height / 2;
    if (CATransform3DIsIdentity(m_transform3D))
        return CGRectMake(m_center.x - halfWidth, m_center.y - halfHeight, m_size.width, m_size.height);
    // The corners through the transform, about the centre, projected onto the screen.
    const CATransform3D& t = m_transform3D;
    const std::array<CGPoint, 4> corners { CGPoint { -halfWidth, -halfHeight }, CGPoint { halfWidth, -halfHeight },
        CGPoint { -halfWidth, halfHeight }, CGPoint { halfWidth, halfHeight } };
    CGFloat minX = CGFLOAT_MAX, minY = CGFLOAT_MAX, maxX = -CGFLOAT_MAX, maxY = -CGFLOAT_MAX;
    for (const CGPoint& p : corners) {
        // The points have z 0, so the matrix's third row plays no part. Dividing by w applies
        // perspective; a w of 0 becomes 1 to avoid dividing by zero.
        CGFloat w = p.x * t.m14 + p.y * t.m24 + t.m44;
        if (w == 0)
            w = 1;
        const CGFloat x = (p.x * t.m11 + p.y * t.m21 + t.m41) / w;
        const CGFloat y = (p.x * t.m12 + p.y * t.m22 + t.m42) / w;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return CGRectMake(m_center.x + minX, m_center.y + minY, maxX - minX, maxY - minY);
}

// Ignores the transform, so frame returns the same rectangle only while the transform is identity.
void UICollectionViewLayoutAttributes::setFrame(const CGRect& frame)
{
    m_center = { frame.midX(), frame.midY() };
    m_size = frame.size;
}

// A new field must be added here and in isEqual, or copies lose it and comparisons overlook it.
void UICollectionViewLayoutAttributes::copyAttributesTo(UICollectionViewLayoutAttributes& other) const
{
    other.m_center = m_center;
    other.m_size = m_size;
    other.m_transform3D = m_transform3D;
    other.m_alpha = m_alpha;
    other.m_zIndex = m_zIndex;
    other.m_hidden = m_hidden;
    other.m_indexPath = m_indexPath;
    other.m_category = m_category;
    other.m_kind = m_kind;
}

// The flow layout relies on the copy being independent when it moves pinned views.
std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::copy() const
{
    auto other = std::make_shared<UICollectionViewLayoutAttributes>();
    copyAttributesTo(*other);
    return other;
}

bool UICollectionViewLayoutAttributes::isEqual(const UICollectionViewLayoutAttributes& other) const
{
    return m_center == other.m_center && m_size == other.m_size && m_transform3D == other.m_transform3D && m_alpha == other.m_alpha
        && m_zIndex == other.m_zIndex && m_hidden == other.m_hidden && m_indexPath == other.m_indexPath && m_category == other.m_category
        && m_kind == other.m_kind;
}
