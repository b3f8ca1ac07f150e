#pragma once

#include "UIView.h"

#include <memory>
#include <optional>
#include <string>

class UICollectionViewLayoutAttributes;

// A view a collection view places from layout attributes and reuses by identifier.
class UICollectionReusableView : public UIView {
public:
    explicit UICollectionReusableView(const CGRect& frame = CGRectZero) : UIView(frame) { }

    const std::optional<std::string>& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::optional<std::string> identifier) { m_reuseIdentifier = std::move(identifier); }
    virtual void prepareForReuse() { }
    // After the collection view has set the frame, transform, alpha and the rest.
    virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes&) { }

    // Centre, size, transform, alpha, hidden and depth from the attributes, then the hook above.
    void takeLayoutAttributes(const UICollectionViewLayoutAttributes& attributes);

private:
    std::optional<std::string> m_reuseIdentifier;
};
