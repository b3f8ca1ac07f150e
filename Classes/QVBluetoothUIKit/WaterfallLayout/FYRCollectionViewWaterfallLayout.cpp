/*
 * Places items in side-by-side columns and moves the headers as the view scrolls. A layout pass
 * puts down the global header, then stacks section headers and item rows on one running height per
 * column, recording frames, section start indexes and the content size. Queries for a rectangle
 * read that record, take the headers back to their recorded frames and shift them by the scroll
 * offset. The attributes objects are shared between passes and queries, so a shifted header stays
 * shifted until a later call sets its frame again.
 */
#include "QVBluetoothUIKit/WaterfallLayout/FYRCollectionViewWaterfallLayout.h"

#include "uikit/UICollectionView.h"
#include "uikit/UIScreen.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The stretchy global header: past this scroll it stops following at 0.7 of the speed and
// keeps its lowest kBarHeight points at the top.
constexpr CGFloat kSlowScrollEnd = 236;
constexpr CGFloat kSlowScrollRate = 0.7;
// Equals kSlowScrollEnd * kSlowScrollRate (236 * 0.7), the height already lost when the slow stage
// ends. The three must change together, or the header's height jumps at that point.
constexpr CGFloat kCollapsedShrink = 165.2;
constexpr CGFloat kBarHeight = 64;

const NSIndexPath kGlobalHeaderPath = NSIndexPath::indexPathWithIndex(0);

// The pass stores section headers under this key and the sticky step looks them up with it, so
// both must build it here.
NSIndexPath headerKey(long section)
{
    return NSIndexPath::indexPathForItem(0, section);
}

// Keeps attributes in the order they are added and drops repeats, judged by object address and not
// by value. A header can be added for its rectangle and again when it is pinned, yet must be
// answered once.
class ResultSet {
public:
    void add(const std::shared_ptr<UICollectionViewLayoutAttributes>& attributes)
    {
        if (m_seen.insert(attributes.get()).second)
            m_list.push_back(attributes);
    }
    // Hands over the list but leaves m_seen filled, so this has to be the last call on a set.
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> take() { return std::move(m_list); }

private:
    std::unordered_set<const UICollectionViewLayoutAttributes*> m_seen;
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> m_list;
};

}

// Stores a setting and invalidates the layout only if the value differs, so repeating a value
// costs no new pass. The comparison is exact, for fractions too.
template<typename T>
void FYRCollectionViewWaterfallLayout::change(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    invalidateLayout();
}

void FYRCollectionViewWaterfallLayout::setColumnCount(int count) { change(m_columnCount, count); }
void FYRCollectionViewWaterfallLayout::setMinimumInteritemSpacing(CGFloat spacing) { change(m_minimumInteritemSpacing, spacing); }
void FYRCollectionViewWaterfallLayout::setMinimumColumnSpacing(CGFloat spacing) { change(m_minimumColumnSpacing, spacing); }
void FYRCollectionViewWaterfallLayout::setItemLeadingSpace(CGFloat space) { change(m_itemLeadingSpace, space); }
void FYRCollectionViewWaterfallLayout::setGlobalHeaderInset(const UIEdgeInsets& inset) { change(m_globalHeaderInset, inset); }
void FYRCollectionViewWaterfallLayout::setSectionHeaderInset(const UIEdgeInsets& inset) { change(m_sectionHeaderInset, inset); }
void FYRCollectionViewWaterfallLayout::setEnableGlobalHeader(bool enable) { change(m_enableGlobalHeader, enable); }
void FYRCollectionViewWaterfallLayout::setEnableStrechyGlobalHeader(bool enable) { change(m_enableStrechyGlobalHeader, enable); }
void FYRCollectionViewWaterfallLayout::setEnablePinGlobalHeader(bool enable) { change(m_enablePinGlobalHeader, enable); }
void FYRCollectionViewWaterfallLayout::setEnableStickySectionHeaders(bool enable) { change(m_enableStickySectionHeaders, enable); }

// The delegate is held weakly, so its owner must keep it alive. Once it is gone, the next pass
// takes every size as zero.
void FYRCollectionViewWaterfallLayout::setDelegate(const std::shared_ptr<FYRCollectionViewWaterfallLayoutDelegate>& delegate)
{
    if (m_delegate.lock() == delegate)
        return;
    m_delegate = delegate;
    invalidateLayout();
}

// --- Placement ---

CGFloat FYRCollectionViewWaterfallLayout::placeGlobalHeader(UICollectionView& view, FYRCollectionViewWaterfallLayoutDelegate* delegate, CGFloat width)
{
    // Reset before the check, so a header switched off since the last pass leaves no attributes or
    // frame behind.
    m_globalHeaderLayoutAttributes = nullptr;
    m_globalHeaderOriginFrame = CGRectZero;
    if (!m_enableGlobalHeader)
        return 0;
    const CGSize size = delegate ? delegate->collectionViewLayoutSizeForGlobalHeaderAtIndexPath(view, *this, kGlobalHeaderPath) : CGSizeZero;
    // Made anew in each pass, unlike the attributes of items and section headers, so expandContent
    // is back to false.
    m_globalHeaderLayoutAttributes = FYRWaterFallCollectionViewGlobalViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
        UICollectionElementKindSectionHeader, kGlobalHeaderPath);
    // Centred, but never further left than the inset: in a width of 375, a header 355 wide would
    // start at 10, and a left inset of 16 moves it to 16.
    m_globalHeaderOriginFrame = CGRectMake(std::max(m_globalHeaderInset.left, (width - size.width) / 2), m_globalHeaderInset.top, size.width, size.height);
    m_globalHeaderLayoutAttributes->setFrame(m_globalHeaderOriginFrame);
    m_globalHeaderLayoutAttributes->setZIndex(kGlobalHeaderZIndex);
    return size.height + m_globalHeaderInset.bottom;
}

// Asks the delegate for the size of each header and item, not only the visible ones, so the cost
// of a pass grows with the whole content.
void FYRCollectionViewWaterfallLayout::regenerateLayout()
{
    // The old attributes are kept aside so that the pass can fill them again instead of allocating
    // new ones. A pointer handed out earlier may therefore show the new frame and index path.
    auto previousItems = std::move(m_layoutAttributes);
    auto previousHeaders = std::move(m_headerLayoutAttributes);
    m_layoutAttributes.clear();
    m_headerLayoutAttributes.clear();
    m_headerOriFrames.clear();
    m_startIndexes.clear();
    m_contentSize = CGSizeZero;

    UICollectionView* view = collectionView();
    if (!view) {
        m_globalHeaderLayoutAttributes = nullptr;
        // The closing total alone: with one entry there is no section, and every item lookup
        // answers null.
        m_startIndexes.push_back(0);
        return;
    }
    auto delegate = m_delegate.lock();
    const CGFloat width = view->bounds().size.width;
    const int columns = std::max(0, m_columnCount);
    // Without columns there are no rows, but headers still stack on one running height.
    std::vector<CGFloat> heights(std::max(1, columns), placeGlobalHeader(*view, delegate.get(), width));

    bool rowPlaced = false;
    long globalIndex = 0;
    const long sections = view->numberOfSections();
    for (long section = 0; section < sections; ++section) {
        // Start of this section in the flat item list. Sections of 3 and 2 items give 0, 3 and,
        // after the loop, the total 5, so a section's count is the next entry minus its own.
        m_startIndexes.push_back(globalIndex);
        const NSIndexPath key = headerKey(section);
        const CGSize headerSize = delegate ? delegate->collectionViewLayoutSizeForHeaderAtIndexPath(*view, *this, key) : CGSizeZero;
        if (headerSize != CGSizeZero) {
            auto reused = previousHeaders.find(key);
            auto header = reused != previousHeaders.end()
                ? reused->second
                : UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionHeader, key);
            header->setIndexPath(key);
            // A header spans all columns, so it starts below the tallest and levels them all. With
            // heights 120 and 150, insets of 10 and 5 and a header 40 high, it sits at 160 and
            // both columns go on from 205.
            const CGFloat top = *std::max_element(heights.begin(), heights.end());
            const CGRect frame = CGRectMake(std::max(m_sectionHeaderInset.left, (width - headerSize.width) / 2), top + m_sectionHeaderInset.top,
                headerSize.width, headerSize.height);
            header->setFrame(frame);
            header->setZIndex(kSectionHeaderZIndex);
            std::fill(heights.begin(), heights.end(), frame.maxY() + m_sectionHeaderInset.bottom);
            m_headerLayoutAttributes[key] = header;
            m_headerOriFrames[key] = frame;
            // The first row under a header gets no row gap. The flag is not reset for a section
            // without a header, whose first row keeps its distance from the rows before it.
            rowPlaced = false;
        }

        const long items = view->numberOfItemsInSection(section);
        for (long rowStart = 0; columns > 0 && rowStart < items; rowStart += columns) {
            const CGFloat gap = rowPlaced ? m_minimumColumnSpacing : 0;
            CGFloat x = m_itemLeadingSpace;
            const long rowEnd = std::min(items, rowStart + columns);
            for (long item = rowStart; item < rowEnd; ++item) {
                const NSIndexPath path = NSIndexPath::indexPathForItem(item, section);
                const CGSize size = delegate ? delegate->collectionViewLayoutSizeForItemAtIndexPath(*view, *this, path) : CGSizeZero;
                // The column follows from the position in the row, not from which column is
                // shortest, so item 2 of two columns goes under item 0 however tall that is.
                CGFloat& column = heights[static_cast<std::size_t>(item - rowStart)];
                const CGFloat y = gap + column;
                const std::size_t index = m_layoutAttributes.size();
                // Reuse goes by flat position, so after an insertion an object may now stand for
                // another item; its path and frame are both set again below.
                auto attributes = index < previousItems.size() ? previousItems[index] : UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(path);
                attributes->setIndexPath(path);
                attributes->setFrame(CGRectMake(x, y, size.width, size.height));
                m_layoutAttributes.push_back(std::move(attributes));
                column = y + size.height;
                // Moves on by the item's own width, so items in one row may differ in width.
                x += m_minimumInteritemSpacing + size.width;
            }
            rowPlaced = true;
        }
        // Items are counted even when no columns exist and none were placed, so the start indexes
        // can promise more than m_layoutAttributes holds. Readers have to check the list's size as
        // well.
        globalIndex += items;
    }
    m_startIndexes.push_back(globalIndex);
    m_contentSize = CGSizeMake(width, std::max<CGFloat>(0, *std::max_element(heights.begin(), heights.end())));
}

CGSize FYRCollectionViewWaterfallLayout::collectionViewContentSize()
{
    // Always a little taller than the screen, so the view can be pulled and scrolled.
    const CGFloat screenHeight = UIScreen::mainScreen().bounds().size.height;
    // A copy is padded, so m_contentSize keeps the height that the pass measured.
    CGSize size = m_contentSize;
    if (size.height < screenHeight)
        size.height = screenHeight + 1;
    return size;
}

std::shared_ptr<UICollectionViewLayoutAttributes> FYRCollectionViewWaterfallLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    // The start indexes have one entry more than there are sections, hence the + 1. Before the
    // first pass the list is empty and this turns every path away.
    if (indexPath.section < 0 || indexPath.section + 1 >= static_cast<long>(m_startIndexes.size()) || indexPath.row < 0)
        return nullptr;
    const long start = m_startIndexes[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row >= m_startIndexes[static_cast<std::size_t>(indexPath.section) + 1] - start)
        return nullptr;
    // With starts 0, 3, 5, row 1 of section 1 becomes 3 + 1 = 4, while row 2 was refused above
    // because the section holds 5 - 3 = 2 items.
    const auto index = static_cast<std::size_t>(start + indexPath.row);
    return index < m_layoutAttributes.size() ? m_layoutAttributes[index] : nullptr;
}

bool FYRCollectionViewWaterfallLayout::shouldInvalidateLayoutForBoundsChange(const CGRect&)
{
    // Both features place headers from the scroll offset, so each bounds change needs new
    // attributes.
    return m_enableStickySectionHeaders || m_enablePinGlobalHeader;
}

// --- Scrolling ---

CGFloat FYRCollectionViewWaterfallLayout::stretchGlobalHeader(CGFloat o)
{
    // Starts from the laid-out frame and not the current one, so repeated calls do not add up. The
    // caller has checked that the attributes exist.
    CGRect frame = m_globalHeaderOriginFrame;
    if (m_enableStrechyGlobalHeader) {
        const CGFloat height = m_globalHeaderOriginFrame.size.height;
        if (o <= 0) {
            // The bottom edge stays put while the top follows the pull: a height of 300 at o = -50
            // gives y = -50 and height 350, still ending at 300.
            frame.origin.y = o;
            frame.size.height = height - o;
            m_globalHeaderLayoutAttributes->setExpandContent(true);
        } else if (o <= kSlowScrollEnd) {
            // The top moves down as much as the height shrinks, so the bottom edge again stays
            // put: at o = 100 a height of 300 gives y = 70 and height 230.
            frame.origin.y = kSlowScrollRate * o;
            frame.size.height = height - kSlowScrollRate * o;
            m_globalHeaderLayoutAttributes->setExpandContent(false);
        } else {
            frame.size.height = height - kCollapsedShrink;
            // Keeps the bottom edge at o + kBarHeight. For a height of 300 at o = 300, the frame
            // is 134.8 high at y = 229.2 and ends at 364. The answered o moves down by the bar, so
            // that section headers stop below it.
            frame.origin.y = o - (height - kCollapsedShrink - kBarHeight);
            o += kBarHeight;
            m_globalHeaderLayoutAttributes->setExpandContent(false);
        }
    }
    m_globalHeaderLayoutAttributes->setFrame(frame);
    return o;
}

CGFloat FYRCollectionViewWaterfallLayout::sectionBottom(long section, const UICollectionViewLayoutAttributes& header) const
{
    CGFloat bottom = header.frame().maxY();
    if (m_columnCount <= 0)
        return bottom;
    const long start = m_startIndexes[static_cast<std::size_t>(section)];
    // Clamped because a pass without columns counts items it never placed, and columnCount may
    // have been raised since.
    const long end = std::min<long>(m_startIndexes[static_cast<std::size_t>(section) + 1], static_cast<long>(m_layoutAttributes.size()));
    // The last item of every column, not only those of the last row: a shorter last row
    // would let the header leave while a taller column still shows.
    for (long index = std::max(start, end - m_columnCount); index < end; ++index)
        bottom = std::max(bottom, m_layoutAttributes[static_cast<std::size_t>(index)]->frame().maxY());
    return bottom;
}

// Expects the header at its laid-out frame. It follows the scroll while its section has room, then
// leaves with the section's end: with the bottom at 500 and a height of 40, o = 480 puts it at
// 460.
void FYRCollectionViewWaterfallLayout::stickSingleHeader(const VisibleHeader& header, CGFloat o) const
{
    CGRect frame = header.attributes->frame();
    const CGFloat bottom = sectionBottom(header.section, *header.attributes);
    if (bottom - o >= frame.size.height)
        frame.origin.y = std::max(frame.origin.y, o);
    else
        frame.origin.y = bottom - frame.size.height;
    header.attributes->setFrame(frame);
}

std::size_t FYRCollectionViewWaterfallLayout::stickHeaderPair(const std::vector<VisibleHeader>& headers, CGFloat o)
{
    // Needs at least two headers in rising order, at their laid-out frames. The first one at or
    // below o becomes the following header and the one before it the current; if all have passed
    // o, the last two are taken.
    auto below = std::find_if(headers.begin(), headers.end(), [o](const VisibleHeader& header) { return header.attributes->frame().origin.y >= o; });
    std::size_t next;
    if (below == headers.begin())
        next = 1;
    else if (below != headers.end())
        next = static_cast<std::size_t>(below - headers.begin());
    else
        next = headers.size() - 1;
    auto& current = *headers[next - 1].attributes;
    auto& following = *headers[next].attributes;

    CGRect nextFrame = following.frame();
    if (nextFrame.origin.y <= o) {
        nextFrame.origin.y = o;
        following.setFrame(nextFrame);
    }
    CGRect frame = current.frame();
    // The following header pushes the current one out: with o = 400, the following at 420 and a
    // height of 40, the current goes to 380 and its last 20 points still show.
    if (nextFrame.origin.y - o >= frame.size.height)
        frame.origin.y = std::max(o, frame.origin.y);
    else
        frame.origin.y = nextFrame.origin.y - frame.size.height;
    current.setFrame(frame);
    return next;
}

std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> FYRCollectionViewWaterfallLayout::layoutAttributesForElementsInRect(const CGRect& rect)
{
    ResultSet result;
    std::vector<long> visibleSections;
    UICollectionView* view = collectionView();
    const CGRect viewBounds = view ? view->bounds() : CGRectZero;
    // The content position at the upper edge of the area inside the inset: at rest with an inset
    // of 20, the offset of -20 gives 0. The steps below raise it as pinned headers take up room.
    CGFloat o = view ? view->contentOffset().y + view->contentInset().top : 0;

    // The laid-out frame counts too: a stretched header left outside one rectangle must
    // come back when the view scrolls to where it belongs.
    if (m_globalHeaderLayoutAttributes
        && (CGRectIntersectsRect(m_globalHeaderLayoutAttributes->frame(), rect) || CGRectIntersectsRect(m_globalHeaderOriginFrame, rect))) {
        result.add(m_globalHeaderLayoutAttributes);
        o = stretchGlobalHeader(o);
    }

    for (const auto& attributes : m_layoutAttributes) {
        const CGRect frame = attributes->frame();
        if (!CGRectIntersectsRect(frame, rect))
            continue;
        result.add(attributes);
        // The rectangle can reach beyond the visible bounds, and items outside those bounds must
        // not make their section's header stick.
        if (CGRectIntersectsRect(frame, viewBounds))
            visibleSections.push_back(attributes->indexPath().section);
    }
    for (const auto& [key, attributes] : m_headerLayoutAttributes) {
        // An earlier call may have pinned this header elsewhere. Its recorded frame has to be back
        // before the test and before the sticky steps, which compare against it.
        attributes->setFrame(m_headerOriFrames.at(key));
        if (CGRectIntersectsRect(attributes->frame(), rect)) {
            result.add(attributes);
            visibleSections.push_back(key.section);
        }
    }

    if (m_enablePinGlobalHeader && m_globalHeaderLayoutAttributes) {
        CGRect frame = m_globalHeaderLayoutAttributes->frame();
        frame.origin.y = o;
        m_globalHeaderLayoutAttributes->setFrame(frame);
        // Added even if the rectangle misses it. Its height then goes onto o, so section headers
        // stick beneath it.
        result.add(m_globalHeaderLayoutAttributes);
        o += frame.size.height;
    }

    if (m_enableStickySectionHeaders) {
        // Each visible item adds its section and the header map has no fixed order, so 2, 1, 1, 2
        // must become 1, 2 before neighbours can be paired.
        std::sort(visibleSections.begin(), visibleSections.end());
        visibleSections.erase(std::unique(visibleSections.begin(), visibleSections.end()), visibleSections.end());
        std::vector<VisibleHeader> headers;
        for (long section : visibleSections) {
            // Finds the header even when it was laid out above the rectangle and only its items
            // show. Sections without a header are passed over.
            auto found = m_headerLayoutAttributes.find(headerKey(section));
            if (found != m_headerLayoutAttributes.end())
                headers.push_back({ section, found->second });
        }
        if (headers.size() == 1) {
            stickSingleHeader(headers.front(), o);
            result.add(headers.front().attributes);
        } else if (headers.size() >= 2) {
            const std::size_t next = stickHeaderPair(headers, o);
            result.add(headers[next - 1].attributes);
            result.add(headers[next].attributes);
        }
    }
    return result.take();
}
