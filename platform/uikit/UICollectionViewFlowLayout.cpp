/*
 * Breaks each section's items into lines, computes the frames up front and answers queries from
 * them. prepareLayout walks the sections with one running position and fills m_sections and
 * m_lines; lookups find nothing until it has run with a collection view. Geometry is expressed as
 * along (the scroll direction) and across, which rectAlong turns into x and y. Pinned headers and
 * footers differ: pinned moves them at each query, using the current bounds.
 */
#include "UICollectionViewFlowLayout.h"

#include "SetIfChanged.h"
#include "UICollectionView.h"
#include "UICollectionViewDelegateFlowLayout.h"

#include <algorithm>

namespace {
// Pinned headers and footers lie above the items.
constexpr long kPinnedZIndex = 1024;
} // namespace

// The setters call this only when a value really changed, so assigning the same value again causes
// no new layout. With no collection view attached, invalidateLayout does nothing.
void UICollectionViewFlowLayout::invalidateIfShown()
{
    invalidateLayout();
}

void UICollectionViewFlowLayout::setItemSize(CGSize size)
{
    if (setIfChanged(m_itemSize, size))
        invalidateIfShown();
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing)
{
    if (setIfChanged(m_minimumLineSpacing, spacing))
        invalidateIfShown();
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing)
{
    if (setIfChanged(m_minimumInteritemSpacing, spacing))
        invalidateIfShown();
}

void UICollectionViewFlowLayout::setSectionInset(UIEdgeInsets inset)
{
    if (setIfChanged(m_sectionInset, inset))
        invalidateIfShown();
}

void UICollectionViewFlowLayout::setScrollDirection(UICollectionViewScrollDirection direction)
{
    if (setIfChanged(m_scrollDirection, direction))
        invalidateIfShown();
}

void UICollectionViewFlowLayout::setHeaderReferenceSize(CGSize size)
{
    if (setIfChanged(m_headerReferenceSize, size))
        invalidateIfShown();
}

void UICollectionViewFlowLayout::setFooterReferenceSize(CGSize size)
{
    if (setIfChanged(m_footerReferenceSize, size))
        invalidateIfShown();
}

void UICollectionViewFlowLayout::setSectionHeadersPinToVisibleBounds(bool pin)
{
    if (setIfChanged(m_pinHeaders, pin))
        invalidateIfShown();
}

void UICollectionViewFlowLayout::setSectionFootersPinToVisibleBounds(bool pin)
{
    if (setIfChanged(m_pinFooters, pin))
        invalidateIfShown();
}

// For example, along 100, across 20, lengths 50 and 80 give x 20, y 100, 80 wide and 50 high when
// vertical, but x 100, y 20, 50 wide and 80 high when horizontal.
CGRect UICollectionViewFlowLayout::rectAlong(CGFloat along, CGFloat across, CGFloat alongLength, CGFloat acrossLength) const
{
    return vertical() ? CGRectMake(across, along, acrossLength, alongLength) : CGRectMake(along, across, alongLength, acrossLength);
}

void UICollectionViewFlowLayout::prepareLayout()
{
    // Cleared before the view check, so a layout without a collection view keeps no old frames.
    m_sections.clear();
    m_lines.clear();
    m_contentSize = CGSizeZero;
    UICollectionView* view = collectionView();
    if (!view)
        return;
    const CGSize boundsSize = view->bounds().size;
    // Kept for shouldInvalidateLayoutForBoundsChange, which compares later bounds with it.
    m_preparedBoundsSize = boundsSize;
    const CGFloat acrossExtent = vertical() ? boundsSize.width : boundsSize.height;
    // Null when there is no delegate or it is not a flow layout delegate; each metric then comes
    // from the layout's own property.
    auto delegate = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(view->delegate());
    auto alongOf = [this](CGSize size) { return vertical() ? size.height : size.width; };
    auto acrossOf = [this](CGSize size) { return vertical() ? size.width : size.height; };

    CGFloat position = 0;
    const long sectionCount = view->numberOfSections();
    m_sections.reserve(sectionCount);
    for (long s = 0; s < sectionCount; ++s) {
        Section section;
        section.start = position;
        const long count = view->numberOfItemsInSection(s);
        const UIEdgeInsets inset = (delegate ? delegate->collectionViewLayoutInsetForSectionAtIndex(*view, *this, s) : std::nullopt).value_or(m_sectionInset);
        const CGFloat lineSpacing
            = (delegate ? delegate->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(*view, *this, s) : std::nullopt).value_or(m_minimumLineSpacing);
        const CGFloat interitem = (delegate ? delegate->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(*view, *this, s) : std::nullopt)
                                      .value_or(m_minimumInteritemSpacing);
        const CGSize headerSize = (delegate ? delegate->collectionViewLayoutReferenceSizeForHeaderInSection(*view, *this, s) : std::nullopt)
                                      .value_or(m_headerReferenceSize);
        const CGSize footerSize = (delegate ? delegate->collectionViewLayoutReferenceSizeForFooterInSection(*view, *this, s) : std::nullopt)
                                      .value_or(m_footerReferenceSize);
        const NSIndexPath sectionPath = NSIndexPath::indexPathForItem(0, s);

        // Only the length along the scroll direction counts; the other dimension is ignored
        // because a header spans the full extent. Without a positive length no attributes exist,
        // and lookups return null.
        if (alongOf(headerSize) > 0) {
            section.header = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionHeader, sectionPath);
            section.header->setFrame(rectAlong(position, 0, alongOf(headerSize), acrossExtent));
            position += alongOf(headerSize);
        }
        // The insets surround items, so a section without items adds none and its header and
        // footer touch.
        if (count > 0) {
            position += vertical() ? inset.top : inset.left;
            const CGFloat acrossStart = vertical() ? inset.left : inset.top;
            const CGFloat available = acrossExtent - acrossStart - (vertical() ? inset.right : inset.bottom);
            std::vector<CGSize> sizes(count);
            for (long i = 0; i < count; ++i)
                sizes[i] = (delegate ? delegate->collectionViewLayoutSizeForItemAtIndexPath(*view, *this, NSIndexPath::indexPathForItem(i, s)) : std::nullopt)
                               .value_or(m_itemSize);
            section.items.reserve(count);
            // Fill each line greedily. With 320 available, items 50 wide and spacing 10, the used
            // width grows 50, 110, 170, 230, 290; a sixth item would need 350, so the line takes
            // five.
            for (long first = 0; first < count;) {
                long end = first;
                CGFloat used = 0;
                CGFloat lineLength = 0;
                CGFloat itemsAcross = 0;
                while (end < count) {
                    const CGFloat needed = used + (end > first ? interitem : 0) + acrossOf(sizes[end]);
                    // The first item is accepted even if it is too wide. This guarantees that end
                    // moves past first and the outer loop finishes.
                    if (end > first && needed > available)
                        break;
                    used = needed;
                    itemsAcross += acrossOf(sizes[end]);
                    lineLength = std::max(lineLength, alongOf(sizes[end]));
                    ++end;
                }
                const long inLine = end - first;
                const bool lastLine = end == count;
                CGFloat across = acrossStart;
                CGFloat gap = interitem;
                // Three cases: the only item of a section is centred, a full line shares out its
                // free space, and the last line keeps the minimum spacing. Five items of 50 in 320
                // leave 70, so the four gaps become 17.5 each. The inLine check also avoids
                // dividing by zero.
                if (inLine == 1 && first == 0 && lastLine)
                    across = acrossStart + (available - itemsAcross) / 2;
                else if (!lastLine && inLine > 1)
                    gap = (available - itemsAcross) / (inLine - 1);
                for (long i = first; i < end; ++i) {
                    auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(NSIndexPath::indexPathForItem(i, s));
                    // Items are centred within the line's length: beside a 50 high item, a 30 high
                    // one starts 10 lower.
                    attributes->setFrame(rectAlong(position + (lineLength - alongOf(sizes[i])) / 2, across, alongOf(sizes[i]), acrossOf(sizes[i])));
                    across += acrossOf(sizes[i]) + gap;
                    section.items.push_back(std::move(attributes));
                }
                // The recorded range excludes the line spacing, so a rect lying wholly in a gap
                // matches no line. No spacing follows the last line, only the inset.
                m_lines.push_back({ position, position + lineLength, s, first, inLine });
                position += lineLength + (lastLine ? 0 : lineSpacing);
                first = end;
            }
            position += vertical() ? inset.bottom : inset.right;
        }
        if (alongOf(footerSize) > 0) {
            section.footer = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionFooter, sectionPath);
            section.footer->setFrame(rectAlong(position, 0, alongOf(footerSize), acrossExtent));
            position += alongOf(footerSize);
        }
        // Includes the insets and footer; this is the limit up to which a pinned header may slide.
        section.end = position;
        m_sections.push_back(std::move(section));
    }
    // Across the lines the content is exactly as large as the bounds, even if an item is wider.
    m_contentSize = vertical() ? CGSizeMake(boundsSize.width, position) : CGSizeMake(position, boundsSize.height);
}

// Returns the prepared attributes themselves when pinning is off, and null when the section has no
// such view. Otherwise the result is a moved copy that stays inside the section.
std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::pinned(const Section& section, bool header) const
{
    const auto& laid = header ? section.header : section.footer;
    UICollectionView* view = collectionView();
    if (!laid || !view || !(header ? m_pinHeaders : m_pinFooters))
        return laid;
    // A copy, because the prepared frame is the resting position that the next query must start
    // from.
    auto attributes = laid->copy();
    const CGRect frame = laid->frame();
    const CGFloat length = alongEnd(frame) - alongStart(frame);
    const UIEdgeInsets inset = view->adjustedContentInset();
    const CGRect visible = view->bounds();
    CGFloat along;
    if (header) {
        const CGFloat top = alongStart(visible) + (vertical() ? inset.top : inset.left);
        // Take a header 40 long at 100 in a section ending at 500. With the visible top at 50 it
        // rests at 100, at 200 it follows to 200, and at 480 the section's end holds it at 460.
        along = std::max(alongStart(frame), std::min(top, section.end - length));
    } else {
        const CGFloat bottom = alongEnd(visible) - (vertical() ? inset.bottom : inset.right);
        // The mirror case: a footer 40 long at 460 in a section starting at 100. With the visible
        // bottom at 600 it rests at 460, at 300 it moves to 260, and at 120 it stops at 100.
        along = std::min(alongStart(frame), std::max(bottom - length, section.start));
    }
    attributes->setFrame(vertical() ? CGRect { { frame.minX(), along }, frame.size } : CGRect { { along, frame.minY() }, frame.size });
    attributes->setZIndex(kPinnedZIndex);
    return attributes;
}

// The item attributes returned are the stored objects, not copies, so a caller that changes them
// changes this layout until the next prepareLayout.
std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> UICollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& rect)
{
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> result;
    const CGFloat start = alongStart(rect);
    const CGFloat end = alongEnd(rect);
    // The binary search relies on lines being stored in ascending order along the scroll
    // direction. It skips lines ending at or before the rect, and the loop stops at the first one
    // starting at or after its end.
    auto line = std::partition_point(m_lines.begin(), m_lines.end(), [start](const Line& l) { return l.end <= start; });
    for (; line != m_lines.end() && line->start < end; ++line) {
        const auto& items = m_sections[line->section].items;
        // A line may match while some of its items lie outside the rect across the line or are
        // shorter than it, so each frame is tested.
        for (long i = line->firstItem; i < line->firstItem + line->count; ++i)
            if (CGRectIntersectsRect(items[i]->frame(), rect))
                result.push_back(items[i]);
    }
    // Searching by section rather than by resting frame finds a pinned header whose original place
    // has scrolled away.
    auto section = std::partition_point(m_sections.begin(), m_sections.end(), [start](const Section& s) { return s.end <= start; });
    for (; section != m_sections.end() && section->start < end; ++section) {
        for (bool header : { true, false }) {
            auto attributes = pinned(*section, header);
            if (attributes && CGRectIntersectsRect(attributes->frame(), rect))
                result.push_back(std::move(attributes));
        }
    }
    return result;
}

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    // Out-of-range paths, including any path before the first prepareLayout, give null instead of
    // indexing past the vectors.
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_sections.size()))
        return nullptr;
    const auto& items = m_sections[indexPath.section].items;
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<long>(items.size()))
        return nullptr;
    return items[indexPath.item()];
}

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
    const NSIndexPath& indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_sections.size()))
        return nullptr;
    const Section& section = m_sections[indexPath.section];
    // Goes through pinned as the rect query does, so both report the same position for the same
    // bounds.
    if (kind == UICollectionElementKindSectionHeader)
        return pinned(section, true);
    if (kind == UICollectionElementKindSectionFooter)
        return pinned(section, false);
    return nullptr;
}

bool UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds)
{
    // Vertically, scrolling a 320 wide view changes only the origin and answers false; widening it
    // to 480 answers true, since the lines must break anew.
    return vertical() ? newBounds.size.width != m_preparedBoundsSize.width : newBounds.size.height != m_preparedBoundsSize.height;
}
