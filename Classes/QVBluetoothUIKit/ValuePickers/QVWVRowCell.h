#pragma once

#include "uikit/UICollectionViewCell.h"

#include <memory>

class UILabel;

// A row of a wheel. Its text turns from grey to blue as the layout's alpha for it rises
// towards the centre, while the row itself stays opaque.
class QVWVRowCell : public UICollectionViewCell {
public:
    explicit QVWVRowCell(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

    void updateConstraints() override;
    void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes) override;

private:
    std::shared_ptr<UILabel> m_titleLabel;
    bool m_hasAddedConstraints { false };
};
