#pragma once

#include "QVBluetoothUIKit/WaterfallLayout/FYRCollectionViewWaterfallLayoutDelegate.h"
#include "QVBluetoothUIKit/WaterfallLayout/FYRWaterFallCollectionViewGlobalViewLayoutAttributes.h"
#include "uikit/UICollectionViewLayout.h"

#include <memory>
#include <unordered_map>
#include <vector>

// A vertical layout in columns of independent height. Items go in rows of columnCount, the
// j-th of a row under whatever column j holds so far. Sections may have a centred header;
// the whole view may have a global header that stretches on a pull-down, follows the scroll
// slower and can stay pinned; section headers can stick to the top while their section shows.
class FYRCollectionViewWaterfallLayout : public UICollectionViewLayout {
public:
    // Global and section headers over everything else.
    static constexpr long kGlobalHeaderZIndex = 2147483647;
    static constexpr long kSectionHeaderZIndex = 2147483646;

    static std::shared_ptr<FYRCollectionViewWaterfallLayout> make() { return std::make_shared<FYRCollectionViewWaterfallLayout>(); }

    int columnCount() const { return m_columnCount; }
    void setColumnCount(int count);
    CGFloat minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(CGFloat spacing);
    CGFloat minimumColumnSpacing() const { return m_minimumColumnSpacing; }
    void setMinimumColumnSpacing(CGFloat spacing);
    CGFloat itemLeadingSpace() const { return m_itemLeadingSpace; }
    void setItemLeadingSpace(CGFloat space);
    CGFloat itemTrailingSpace() const { return m_itemTrailingSpace; }
    void setItemTrailingSpace(CGFloat space) { m_itemTrailingSpace = space; }
    const UIEdgeInsets& globalHeaderInset() const { return m_globalHeaderInset; }
    void setGlobalHeaderInset(const UIEdgeInsets& inset);
    const UIEdgeInsets& sectionHeaderInset() const { return m_sectionHeaderInset; }
    void setSectionHeaderInset(const UIEdgeInsets& inset);
    bool isEnableGlobalHeader() const { return m_enableGlobalHeader; }
    void setEnableGlobalHeader(bool enable);
    bool isEnableStrechyHeader() const { return m_enableStrechyGlobalHeader; }
    void setEnableStrechyGlobalHeader(bool enable);
    bool isEnablePinGlobalHeader() const { return m_enablePinGlobalHeader; }
    void setEnablePinGlobalHeader(bool enable);
    bool isEnableStickySectionHeaders() const { return m_enableStickySectionHeaders; }
    void setEnableStickySectionHeaders(bool enable);
    bool isAllowScrollingWhenContentSizeSmallerThanScreenSize() const { return m_allowScrollingWhenSmall; }
    void setAllowScrollingWhenContentSizeSmallerThanScreenSize(bool allow) { m_allowScrollingWhenSmall = allow; }
    std::shared_ptr<FYRCollectionViewWaterfallLayoutDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<FYRCollectionViewWaterfallLayoutDelegate>& delegate);

    // --- What the last pass computed ---
    const std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>& layoutAttributes() const { return m_layoutAttributes; }
    const std::unordered_map<NSIndexPath, std::shared_ptr<UICollectionViewLayoutAttributes>>& headerLayoutAttributes() const
    {
        return m_headerLayoutAttributes;
    }
    const std::unordered_map<NSIndexPath, CGRect>& headerOriFrames() const { return m_headerOriFrames; }
    const std::shared_ptr<FYRWaterFallCollectionViewGlobalViewLayoutAttributes>& globalHeaderLayoutAttributes() const
    {
        return m_globalHeaderLayoutAttributes;
    }
    const CGRect& globalHeaderOriginFrame() const { return m_globalHeaderOriginFrame; }
    // The global index of each section's first item, then the number of all items.
    const std::vector<long>& startIndexes() const { return m_startIndexes; }

    void regenerateLayout();

    void prepareLayout() override { regenerateLayout(); }
    CGSize collectionViewContentSize() override;
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(const CGRect& rect) override;
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath) override;
    bool shouldInvalidateLayoutForBoundsChange(const CGRect& bounds) override;

private:
    struct VisibleHeader {
        long section;
        std::shared_ptr<UICollectionViewLayoutAttributes> attributes;
    };

    template<typename T>
    void change(T& field, const T& value);
    CGFloat placeGlobalHeader(UICollectionView& view, FYRCollectionViewWaterfallLayoutDelegate* delegate, CGFloat width);
    // The global header at the scroll position o; answers the o the pinning steps go on with.
    CGFloat stretchGlobalHeader(CGFloat o);
    CGFloat sectionBottom(long section, const UICollectionViewLayoutAttributes& header) const;
    void stickSingleHeader(const VisibleHeader& header, CGFloat o) const;
    // Moves the header on top and the one after it; answers the latter's index.
    static std::size_t stickHeaderPair(const std::vector<VisibleHeader>& headers, CGFloat o);

    int m_columnCount { 0 };
    CGFloat m_minimumInteritemSpacing { 0 };
    CGFloat m_minimumColumnSpacing { 0 };
    CGFloat m_itemLeadingSpace { 0 };
    CGFloat m_itemTrailingSpace { 0 };
    UIEdgeInsets m_globalHeaderInset;
    UIEdgeInsets m_sectionHeaderInset;
    bool m_enableGlobalHeader { false };
    bool m_enableStrechyGlobalHeader { false };
    bool m_enablePinGlobalHeader { false };
    bool m_enableStickySectionHeaders { false };
    bool m_allowScrollingWhenSmall { false };
    std::weak_ptr<FYRCollectionViewWaterfallLayoutDelegate> m_delegate;

    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> m_layoutAttributes;
    std::unordered_map<NSIndexPath, std::shared_ptr<UICollectionViewLayoutAttributes>> m_headerLayoutAttributes;
    std::unordered_map<NSIndexPath, CGRect> m_headerOriFrames;
    std::shared_ptr<FYRWaterFallCollectionViewGlobalViewLayoutAttributes> m_globalHeaderLayoutAttributes;
    CGRect m_globalHeaderOriginFrame;
    std::vector<long> m_startIndexes;
    CGSize m_contentSize;
};
