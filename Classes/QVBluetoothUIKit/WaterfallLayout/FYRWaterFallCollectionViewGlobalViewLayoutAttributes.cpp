/*
 * Creates, copies and compares the global header's attributes so that the expand flag is carried
 * along with the base values.
 */
#include "QVBluetoothUIKit/WaterfallLayout/FYRWaterFallCollectionViewGlobalViewLayoutAttributes.h"

std::shared_ptr<FYRWaterFallCollectionViewGlobalViewLayoutAttributes>
FYRWaterFallCollectionViewGlobalViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(const std::string& kind, const NSIndexPath& indexPath)
{
    auto attributes = std::make_shared<FYRWaterFallCollectionViewGlobalViewLayoutAttributes>();
    attributes->setRepresentedElementKind(kind);
    attributes->setIndexPath(indexPath);
    return attributes;
}

// The copy has the derived type, and the flag is set separately because copyAttributesTo is handed
// the object only for the base part.
std::shared_ptr<UICollectionViewLayoutAttributes> FYRWaterFallCollectionViewGlobalViewLayoutAttributes::copy() const
{
    auto other = std::make_shared<FYRWaterFallCollectionViewGlobalViewLayoutAttributes>();
    copyAttributesTo(*other);
    other->m_expandContent = m_expandContent;
    return other;
}

// Attributes of another type are unequal, and a change of the flag alone also makes two objects
// differ.
bool FYRWaterFallCollectionViewGlobalViewLayoutAttributes::isEqual(const UICollectionViewLayoutAttributes& other) const
{
    auto* same = dynamic_cast<const FYRWaterFallCollectionViewGlobalViewLayoutAttributes*>(&other);
    return same && same->m_expandContent == m_expandContent && UICollectionViewLayoutAttributes::isEqual(other);
}
