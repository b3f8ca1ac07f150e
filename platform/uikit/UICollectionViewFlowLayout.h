#pragma once

#include "UICollectionViewLayout.h"

#include <memory>
#include <vector>

enum class UICollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// Items in lines that wrap across the scroll direction, section after section, each section
// with an optional header and footer across the whole width (or height). Full lines spread
// their items over the line; the last line of a section keeps the minimum spacing, and a lone
// item is centred. Headers and footers may stay pinned to the visible edge while their
// section shows.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    CGSize itemSize() const { return m_itemSize; }
    void setItemSize(CGSize size);
    CGFloat minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(CGFloat spacing);
    CGFloat minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(CGFloat spacing);
    UIEdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(UIEdgeInsets inset);
    UICollectionViewScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(UICollectionViewScrollDirection direction);
    CGSize headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(CGSize size);
    CGSize footerReferenceSize() const { return m_footerReferenceSize; }
    void setFooterReferenceSize(CGSize size);
    bool sectionHeadersPinToVisibleBounds() const { return m_pinHeaders; }
    void setSectionHeadersPinToVisibleBounds(bool pin);
    bool sectionFootersPinToVisibleBounds() const { return m_pinFooters; }
    void setSectionFootersPinToVisibleBounds(bool pin);

    void prepareLayout() override;
    CGSize collectionViewContentSize() override { return m_contentSize; }
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(const CGRect& rect) override;
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath) override;
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
        const NSIndexPath& indexPath) override;
    // Only a new width (or height) across the lines changes anything: pinned headers and
    // footers are placed against the bounds when they are asked for.
    bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) override;

private:
    struct Line {
        // Along the scroll direction.
        CGFloat start;
        CGFloat end;
        long section;
        long firstItem;
        long count;
    };
    struct Section {
        CGFloat start;
        CGFloat end;
        std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> items;
        std::shared_ptr<UICollectionViewLayoutAttributes> header;
        std::shared_ptr<UICollectionViewLayoutAttributes> footer;
    };

    bool vertical() const { return m_scrollDirection == UICollectionViewScrollDirection::Vertical; }
    CGRect rectAlong(CGFloat along, CGFloat across, CGFloat alongLength, CGFloat acrossLength) const;
    CGFloat alongStart(const CGRect& rect) const { return vertical() ? rect.minY() : rect.minX(); }
    CGFloat alongEnd(const CGRect& rect) const { return vertical() ? rect.maxY() : rect.maxX(); }
    std::shared_ptr<UICollectionViewLayoutAttributes> pinned(const Section& section, bool header) const;
    void invalidateIfShown();

    CGSize m_itemSize { 50, 50 };
    CGFloat m_minimumLineSpacing { 10 };
    CGFloat m_minimumInteritemSpacing { 10 };
    UIEdgeInsets m_sectionInset;
    UICollectionViewScrollDirection m_scrollDirection { UICollectionViewScrollDirection::Vertical };
    CGSize m_headerReferenceSize;
    CGSize m_footerReferenceSize;
    bool m_pinHeaders { false };
    bool m_pinFooters { false };

    CGSize m_contentSize;
    CGSize m_preparedBoundsSize;
    std::vector<Section> m_sections;
    std::vector<Line> m_lines;
};
