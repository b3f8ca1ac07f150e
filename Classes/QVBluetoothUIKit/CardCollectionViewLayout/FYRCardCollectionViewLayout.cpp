/*
 * Lays cells out in one line along the scroll direction and shrinks, and if asked fades, those
 * away from the centre. prepareLayout computes unscaled frames in m_oriFrames, with one attributes
 * object for each at the same index; the two lists must stay in step. Every query for a rectangle
 * then restyles the objects it returns from those frames and the current bounds. The target-offset
 * methods use the same frames to decide where a scroll comes to rest, either centred on the
 * nearest item or one page on.
 */
#include "QVBluetoothUIKit/CardCollectionViewLayout/FYRCardCollectionViewLayout.h"

#include "uikit/UICollectionView.h"

#include <algorithm>
#include <cmath>

// The revision is part of what prepareLayout compares. Without raising it, the invalidated layout
// would find the same inputs and keep the old frames. Setting an equal value costs no new layout.
#define FYR_SETTER(Type, setter, member) \
    void FYRCardCollectionViewLayout::setter(Type value) \
    { \
        if (member == value) \
            return; \
        member = value; \
        ++m_revision; \
        invalidateLayout(); \
    }

FYR_SETTER(int, setScrollDirection, m_scrollDirection)
FYR_SETTER(CGSize, setItemSize, m_itemSize)
FYR_SETTER(int, setMinimumInterItemSpacing, m_minimumInterItemSpacing)
FYR_SETTER(CGFloat, setWidthMinScale, m_widthMinScale)
FYR_SETTER(CGFloat, setHeightMinScale, m_heightMinScale)
FYR_SETTER(CGFloat, setDistanceToAchieveMinScale, m_distanceToAchieveMinScale)
FYR_SETTER(CGFloat, setCenterLineWidth, m_centerLineWidth)
FYR_SETTER(bool, setShouldMiantainItemSpaceWhenScrolling, m_shouldMiantainItemSpaceWhenScrolling)
FYR_SETTER(bool, setShouldChangeAlpha, m_shouldChangeAlpha)
FYR_SETTER(CGFloat, setMinAlpha, m_minAlpha)
FYR_SETTER(bool, setShouldCenterItem, m_shouldCenterItem)
FYR_SETTER(bool, setPagingEnabled, m_pagingEnabled)
FYR_SETTER(bool, setShouldFillextraSpaceToCenterFirstAndLastItem, m_shouldFillextraSpaceToCenterFirstAndLastItem)

#undef FYR_SETTER

CGRect FYRCardCollectionViewLayout::currentBounds() const
{
    const UICollectionView* view = collectionView();
    return view ? view->bounds() : CGRectZero;
}

void FYRCardCollectionViewLayout::prepareLayout()
{
    UICollectionView* view = collectionView();
    const CGSize bounds = view ? view->bounds().size : CGSizeZero;
    const bool horizontal = isHorizontalScolling();
    const CGFloat w = m_itemSize.width;
    const CGFloat h = m_itemSize.height;
    const CGFloat spacing = m_minimumInterItemSpacing;
    const CGFloat freeSpace = horizontal ? bounds.width - w : bounds.height - h;
    const long sections = view ? view->numberOfSections() : 0;

    // A scroll step moves the bounds but changes nothing laid out: keep the frames and let
    // the step restyle only what it shows.
    Inputs inputs { bounds, {}, m_revision };
    // Counts are kept for each section, not as a total: going from 2 and 3 items to 3 and 2 must
    // rebuild, because the index paths change although the frames do not.
    for (long section = 0; section < sections; ++section)
        inputs.itemCounts.push_back(view->numberOfItemsInSection(section));
    if (m_preparedFor && *m_preparedFor == inputs)
        return;
    m_preparedFor = inputs;

    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> attributes;
    std::vector<CGRect> frames;
    std::vector<long> startIndexs;
    // With a width of 300, three items 200 wide, spacing 10 and filling on, freeSpace is 100 and
    // the frames start at 50, 260 and 470. The length is 3 times 210, less the trailing 10, plus
    // 100, which is 720. That leaves 50 free on each side, enough to centre the first and last
    // items.
    CGFloat position = m_shouldFillextraSpaceToCenterFirstAndLastItem ? freeSpace / 2 : 0;
    CGFloat lineLength = 0;
    CGFloat crossLength = 0;
    std::size_t index = 0;
    for (long section = 0; section < sections; ++section) {
        // Flat index of the section's first item. Counts of 2, 0 and 3 give 0, 2 and 2, so an
        // empty section shares its start with the next one.
        startIndexs.push_back(static_cast<long>(index));
        const long items = inputs.itemCounts[static_cast<std::size_t>(section)];
        for (long item = 0; item < items; ++item, ++index) {
            const CGRect frame = horizontal ? CGRectMake(position, (bounds.height - h) / 2, w, h) : CGRectMake((bounds.width - w) / 2, position, w, h);
            const NSIndexPath path = NSIndexPath::indexPathForItem(item, section);
            std::shared_ptr<UICollectionViewLayoutAttributes> object;
            // Objects are reused by flat position, so an item may take over one that served
            // another path; the path is therefore written again.
            if (index < m_layoutAttributes.size()) {
                object = m_layoutAttributes[index];
                object->setIndexPath(path);
            } else {
                object = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(path);
                object->setAlpha(1);
            }
            // A kept object starts from its new place too: a frame left from an earlier size
            // would decide whether it shows.
            object->setTransform(CGAffineTransformIdentity);
            object->setFrame(frame);
            attributes.push_back(std::move(object));
            frames.push_back(frame);
            crossLength = std::max(crossLength, horizontal ? h : w);
            lineLength += (horizontal ? w : h) + spacing;
            position += (horizontal ? w : h) + spacing;
        }
    }
    // No items: nothing to scroll, not a negative length.
    lineLength = std::max<CGFloat>(0, lineLength - spacing);
    if (m_shouldFillextraSpaceToCenterFirstAndLastItem && !frames.empty())
        lineLength = std::max<CGFloat>(0, lineLength + freeSpace);

    m_contentSize = horizontal ? CGSizeMake(lineLength, crossLength) : CGSizeMake(crossLength, lineLength);
    // The members are replaced after the loop because the loop still reads the old objects. Those
    // beyond the new item count are released here.
    m_layoutAttributes = std::move(attributes);
    m_oriFrames = std::move(frames);
    m_startIndexs = std::move(startIndexs);
}

std::pair<std::size_t, std::size_t> FYRCardCollectionViewLayout::itemsMeeting(const CGRect& rect) const
{
    const bool horizontal = isHorizontalScolling();
    const CGFloat low = horizontal ? rect.minX() : rect.minY();
    const CGFloat high = horizontal ? rect.maxX() : rect.maxY();
    // Both binary searches need frames whose edges do not fall as the index grows, which holds
    // while item length plus spacing is not negative. The result is a half-open index range, and
    // frames that merely touch the rectangle stay out: for frames 50 to 250, 260 to 460 and 470 to
    // 670, the span 250 to 470 gives 1 and 2, the middle item alone.
    auto first = std::partition_point(m_oriFrames.begin(), m_oriFrames.end(),
        [&](const CGRect& frame) { return (horizontal ? frame.maxX() : frame.maxY()) <= low; });
    auto last = std::partition_point(first, m_oriFrames.end(), [&](const CGRect& frame) { return (horizontal ? frame.minX() : frame.minY()) < high; });
    return { static_cast<std::size_t>(first - m_oriFrames.begin()), static_cast<std::size_t>(last - m_oriFrames.begin()) };
}

// The distance is measured from the laid-out frame, so that the look at an offset does not
// depend on the passes before it. The maintaining shift is concatenated after the scale, in
// the collection view's own units: an item moves by exactly the length it lost, which keeps
// its edge towards the centre where the layout put it (a shift inside the scale would move it
// by the scaled length and open the gaps again).
void FYRCardCollectionViewLayout::restyle(UICollectionViewLayoutAttributes& attributes, const CGRect& laidOut, const CGRect& visible) const
{
    const bool horizontal = isHorizontalScolling();
    const CGFloat centre = alongMid(visible);
    const CGFloat half = m_centerLineWidth / 2;
    const CGFloat middle = alongMid(laidOut);
    CGFloat distance = 0;
    // Items whose middle lies inside the centre band keep distance 0 and full size; outside it the
    // distance counts from the band's edge, with its sign. With the centre at 150 and a band of
    // 20, a middle at 260 is 100 away.
    if (middle >= centre + half)
        distance = middle - (centre + half);
    else if (middle <= centre - half)
        distance = middle - (centre - half);
    // A setting of zero or less would make the division meaningless, so every item outside the
    // band then goes straight to the minimum scale.
    const CGFloat ratio = m_distanceToAchieveMinScale > 0 ? std::min<CGFloat>(std::abs(distance) / m_distanceToAchieveMinScale, 1) : (distance == 0 ? 0 : 1);
    const CGFloat k = 1 - ratio;
    // Runs from the minimum scale at k 0 to full size at k 1. A distance of 100 out of 200 gives k
    // 0.5, and a minimum of 0.8 then gives 0.9.
    const CGFloat sx = m_widthMinScale + k * (1 - m_widthMinScale);
    const CGFloat sy = m_heightMinScale + k * (1 - m_heightMinScale);

    // The frame is written with no transform in force; under a scale left from the last pass,
    // UIKit would work out a different underlying size from it.
    attributes.setTransform(CGAffineTransformIdentity);
    attributes.setFrame(laidOut);
    CGAffineTransform transform = CGAffineTransformMakeScale(sx, sy);
    if (m_shouldMiantainItemSpaceWhenScrolling) {
        const CGFloat shift = horizontal ? (laidOut.width() - laidOut.width() * sx) / 2 : (laidOut.height() - laidOut.height() * sy) / 2;
        // An item after the centre moves back, one before it moves forward. A frame from 160 to
        // 360 scaled by 0.9 covers 170 to 350, and the shift of 10 returns its near edge to 160.
        // At distance 0 the scale is 1 and the shift is 0, so the sign does not matter.
        const CGFloat move = distance > 0 ? -shift : shift;
        transform = CGAffineTransformConcat(transform, horizontal ? CGAffineTransformMakeTranslation(move, 0) : CGAffineTransformMakeTranslation(0, move));
    }
    attributes.setTransform(transform);
    // Opacity is k itself with a floor, not a blend like the scale: with a minimum of 0.6, k 0.5
    // gives 0.6 and k 0.8 gives 0.8.
    if (m_shouldChangeAlpha)
        attributes.setAlpha(std::max(m_minAlpha, k));
}

std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> FYRCardCollectionViewLayout::layoutAttributesForElementsInRect(const CGRect& rect)
{
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> found;
    // Styling uses the visible bounds, not the asked rectangle, because the collection view may
    // ask for an area other than the one on screen.
    const CGRect visible = currentBounds();
    const auto [first, last] = itemsMeeting(rect);
    for (std::size_t i = first; i < last; ++i) {
        auto& attributes = m_layoutAttributes[i];
        // itemsMeeting compares positions along the scroll direction alone; this test takes in the
        // other axis as well.
        if (!CGRectIntersectsRect(attributes->frame(), rect))
            continue;
        restyle(*attributes, m_oriFrames[i], visible);
        found.push_back(attributes);
    }
    return found;
}

std::shared_ptr<UICollectionViewLayoutAttributes> FYRCardCollectionViewLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_startIndexs.size()) || indexPath.item() < 0)
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(m_startIndexs[static_cast<std::size_t>(indexPath.section)] + indexPath.item());
    const bool lastSection = indexPath.section + 1 == static_cast<long>(m_startIndexs.size());
    // The next section's start bounds this one, so an item number past the section's end gives
    // null instead of a neighbour's cell. With starts 0, 2 and 2, item 0 of section 1 has index 2
    // and end 2, hence null.
    const std::size_t end = lastSection ? m_layoutAttributes.size() : static_cast<std::size_t>(m_startIndexs[static_cast<std::size_t>(indexPath.section + 1)]);
    // This is the shared object as the last pass left it; no restyling happens here.
    return index < end ? m_layoutAttributes[index] : nullptr;
}

std::optional<std::size_t> FYRCardCollectionViewLayout::indexOfClosestFrameForContentOffset(CGPoint offset) const
{
    if (m_oriFrames.empty())
        return std::nullopt;
    // The probe is the visible area moved along the scroll axis to the given offset, keeping its
    // size and its other coordinate.
    CGRect probe = currentBounds();
    if (isHorizontalScolling())
        probe.origin.x = offset.x;
    else
        probe.origin.y = offset.y;
    const CGFloat centre = alongMid(probe);
    std::size_t closest = 0;
    std::optional<CGFloat> best;
    const auto [first, last] = itemsMeeting(probe);
    for (std::size_t i = first; i < last; ++i) {
        if (!CGRectIntersectsRect(m_oriFrames[i], probe))
            continue;
        const CGFloat distance = std::abs(alongMid(m_oriFrames[i]) - centre);
        // The strict comparison lets the earlier item win a tie: a centre at 255 between middles
        // 150 and 360 picks the first.
        if (!best || distance < *best) {
            best = distance;
            closest = i;
        }
    }
    return closest;
}

CGFloat FYRCardCollectionViewLayout::clampedAlong(CGFloat offset) const
{
    if (offset < 0)
        return 0;
    // Content of 720 in a 300 wide view allows offsets up to 420; content shorter than the view
    // allows just 0.
    const CGFloat limit = std::max<CGFloat>(0, alongLength(m_contentSize) - alongLength(currentBounds().size));
    return std::min(offset, limit);
}

CGPoint FYRCardCollectionViewLayout::withAlong(CGPoint point, CGFloat value) const
{
    if (isHorizontalScolling())
        point.x = value;
    else
        point.y = value;
    return point;
}

CGPoint FYRCardCollectionViewLayout::targetContentOffsetForProposedContentOffset(CGPoint proposed)
{
    // Neither centring nor paging uses the velocity, so both overloads give the same answer.
    return targetContentOffsetForProposedContentOffset(proposed, CGPointZero);
}

CGPoint FYRCardCollectionViewLayout::targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint velocity)
{
    // Paging takes precedence: while it is on, the centring switch has no effect here.
    if (m_pagingEnabled)
        return targetContentOffsetForProposedContentOffsetWhenPagingEnabled(proposed, velocity);
    if (!m_shouldCenterItem)
        return proposed;
    const std::optional<std::size_t> nearest = indexOfClosestFrameForContentOffset(proposed);
    if (!nearest)
        return proposed;
    const CGRect bounds = currentBounds();
    const CGFloat probeCentre = along(proposed) + alongLength(bounds.size) / 2;
    // For a proposed offset of 180 in a 300 wide view the centre is 330. The nearest middle, 360,
    // is 30 further on, so the scroll ends at 210 with that item centred, unless the clamp stops
    // it at an end of the content.
    const CGFloat delta = alongMid(m_oriFrames[*nearest]) - probeCentre;
    return withAlong(bounds.origin, clampedAlong(along(proposed) + delta));
}

CGPoint FYRCardCollectionViewLayout::targetContentOffsetForProposedContentOffsetWhenPagingEnabled(CGPoint proposed, CGPoint) const
{
    // Measured from where the view is now, not from where the drag began.
    const std::optional<std::size_t> current = indexOfClosestFrameForContentOffset(currentBounds().origin);
    const std::optional<std::size_t> target = indexOfClosestFrameForContentOffset(proposed);
    if (!current || !target)
        return proposed;
    // However far the proposal reaches, the page moves by one item at most. Stepping back cannot
    // go below zero, since a smaller target means the current index is at least 1.
    std::size_t page = *current;
    if (*target > *current)
        page = *current + 1;
    else if (*target < *current)
        page = *current - 1;
    CGFloat offset = 0;
    if (*target != 0) {
        const CGRect frame = m_oriFrames[page];
        // Half the room left beside the item is subtracted to centre it: a frame starting at 260
        // in a 300 wide view with items 200 wide gives 210. Without the filling space, a last item
        // at 420 gives 370, which the clamp cuts to 320 for content 620 long.
        offset = (isHorizontalScolling() ? frame.minX() : frame.minY()) - (alongLength(currentBounds().size) - alongLength(m_itemSize)) / 2;
    }
    return withAlong(proposed, clampedAlong(offset));
}
