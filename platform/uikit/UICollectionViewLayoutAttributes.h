#pragma once

#include "CATransform3D.h"
#include "NSIndexPath.h"
#include "runtime/NSObject.h"

#include <memory>
#include <optional>
#include <string>

enum class UICollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

inline constexpr const char* UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where a layout puts one cell or supplementary view, and how it looks there. The frame is
// the box around the view after its transform; the centre and size are the view's own.
class UICollectionViewLayoutAttributes : public NSObject {
public:
    static std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForCellWithIndexPath(const NSIndexPath& indexPath);
    static std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
        const NSIndexPath& indexPath);

    CGRect frame() const;
    // Sets the centre and the size; the transform stays.
    void setFrame(const CGRect& frame);
    CGPoint center() const { return m_center; }
    void setCenter(CGPoint center) { m_center = center; }
    CGSize size() const { return m_size; }
    void setSize(CGSize size) { m_size = size; }
    CGRect bounds() const { return { CGPointZero, m_size }; }
    CGAffineTransform transform() const { return CATransform3DGetAffineTransform(m_transform3D); }
    void setTransform(const CGAffineTransform& transform) { m_transform3D = CATransform3DMakeAffineTransform(transform); }
    const CATransform3D& transform3D() const { return m_transform3D; }
    void setTransform3D(const CATransform3D& transform) { m_transform3D = transform; }
    CGFloat alpha() const { return m_alpha; }
    void setAlpha(CGFloat alpha) { m_alpha = alpha; }
    long zIndex() const { return m_zIndex; }
    void setZIndex(long zIndex) { m_zIndex = zIndex; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }
    UICollectionElementCategory representedElementCategory() const { return m_category; }
    // The kind of a supplementary view; nothing for a cell.
    const std::optional<std::string>& representedElementKind() const { return m_kind; }

    // Subclasses with more fields copy and compare them too.
    virtual std::shared_ptr<UICollectionViewLayoutAttributes> copy() const;
    virtual bool isEqual(const UICollectionViewLayoutAttributes& other) const;

    UICollectionViewLayoutAttributes() = default;

protected:
    void copyAttributesTo(UICollectionViewLayoutAttributes& other) const;
    // For subclasses made as supplementary views.
    void setRepresentedElementKind(std::string kind)
    {
        m_category = UICollectionElementCategory::SupplementaryView;
        m_kind = std::move(kind);
    }

private:
    CGPoint m_center;
    CGSize m_size;
    CATransform3D m_transform3D;
    CGFloat m_alpha { 1 };
    long m_zIndex { 0 };
    bool m_hidden { false };
    NSIndexPath m_indexPath;
    UICollectionElementCategory m_category { UICollectionElementCategory::Cell };
    std::optional<std::string> m_kind;
};
