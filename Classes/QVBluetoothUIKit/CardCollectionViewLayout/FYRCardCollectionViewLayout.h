#pragma once

#include "uikit/UICollectionViewLayout.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Items of one size on one line, horizontal or vertical, shrunk and optionally faded by their
// distance from the centre line of the visible area. The resting offset can be snapped so that
// the item nearest the centre ends in the middle, freely or one item per gesture.
class FYRCardCollectionViewLayout : public UICollectionViewLayout {
public:
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 0;

    static std::shared_ptr<FYRCardCollectionViewLayout> make() { return std::make_shared<FYRCardCollectionViewLayout>(); }

    // 1 horizontal, any other value vertical.
    int scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(int direction);
    bool isHorizontalScolling() const { return m_scrollDirection == kHorizontal; }
    CGSize itemSize() const { return m_itemSize; }
    void setItemSize(CGSize size);
    int minimumInterItemSpacing() const { return m_minimumInterItemSpacing; }
    void setMinimumInterItemSpacing(int spacing);
    CGFloat widthMinScale() const { return m_widthMinScale; }
    void setWidthMinScale(CGFloat scale);
    CGFloat heightMinScale() const { return m_heightMinScale; }
    void setHeightMinScale(CGFloat scale);
    CGFloat distanceToAchieveMinScale() const { return m_distanceToAchieveMinScale; }
    void setDistanceToAchieveMinScale(CGFloat distance);
    // Inside this band around the centre line the distance counts as 0.
    CGFloat centerLineWidth() const { return m_centerLineWidth; }
    void setCenterLineWidth(CGFloat width);
    bool shouldMiantainItemSpaceWhenScrolling() const { return m_shouldMiantainItemSpaceWhenScrolling; }
    void setShouldMiantainItemSpaceWhenScrolling(bool maintain);
    bool shouldChangeAlpha() const { return m_shouldChangeAlpha; }
    void setShouldChangeAlpha(bool change);
    CGFloat minAlpha() const { return m_minAlpha; }
    void setMinAlpha(CGFloat alpha);
    bool shouldCenterItem() const { return m_shouldCenterItem; }
    void setShouldCenterItem(bool center);
    bool pagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled);
    // Pads both ends by half the free space, so the first and last items can reach the centre.
    bool shouldFillextraSpaceToCenterFirstAndLastItem() const { return m_shouldFillextraSpaceToCenterFirstAndLastItem; }
    void setShouldFillextraSpaceToCenterFirstAndLastItem(bool fill);

    // Laid-out (untransformed) frames, in item order over all sections.
    const std::vector<CGRect>& oriFrames() const { return m_oriFrames; }
    const std::vector<long>& startIndexs() const { return m_startIndexs; }

    void prepareLayout() override;
    CGSize collectionViewContentSize() override { return m_contentSize; }
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(const CGRect& rect) override;
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath) override;
    bool shouldInvalidateLayoutForBoundsChange(const CGRect&) override { return true; }
    CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed) override;
    CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint velocity) override;

    // The item whose laid-out centre is nearest the centre of the bounds moved to the offset;
    // 0 when none is in sight there, nothing when there are no items.
    std::optional<std::size_t> indexOfClosestFrameForContentOffset(CGPoint offset) const;
    CGPoint targetContentOffsetForProposedContentOffsetWhenPagingEnabled(CGPoint proposed, CGPoint velocity) const;

private:
    CGFloat along(CGPoint point) const { return isHorizontalScolling() ? point.x : point.y; }
    CGFloat alongMid(const CGRect& rect) const { return isHorizontalScolling() ? rect.midX() : rect.midY(); }
    CGFloat alongLength(CGSize size) const { return isHorizontalScolling() ? size.width : size.height; }
    CGRect currentBounds() const;
    // The items whose laid-out frames reach into the rectangle: a run, since they are in order
    // along the line.
    std::pair<std::size_t, std::size_t> itemsMeeting(const CGRect& rect) const;
    CGFloat clampedAlong(CGFloat offset) const;
    CGPoint withAlong(CGPoint point, CGFloat value) const;
    void restyle(UICollectionViewLayoutAttributes& attributes, const CGRect& laidOut, const CGRect& visible) const;

    int m_scrollDirection { kHorizontal };
    CGSize m_itemSize;
    int m_minimumInterItemSpacing { 20 };
    CGFloat m_widthMinScale { 0.95 };
    CGFloat m_heightMinScale { 0.95 };
    CGFloat m_distanceToAchieveMinScale { 400 };
    CGFloat m_centerLineWidth { 0 };
    bool m_shouldMiantainItemSpaceWhenScrolling { true };
    bool m_shouldChangeAlpha { false };
    CGFloat m_minAlpha { 0.3 };
    bool m_shouldCenterItem { false };
    bool m_pagingEnabled { false };
    bool m_shouldFillextraSpaceToCenterFirstAndLastItem { false };

    // What the frames were laid out for.
    struct Inputs {
        CGSize bounds;
        std::vector<long> itemCounts;
        unsigned revision;
        bool operator==(const Inputs&) const = default;
    };
    unsigned m_revision { 0 };
    std::optional<Inputs> m_preparedFor;

    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> m_layoutAttributes;
    std::vector<CGRect> m_oriFrames;
    std::vector<long> m_startIndexs;
    CGSize m_contentSize;
};
