#pragma once

#include "UICollectionReusableView.h"

#include <memory>

// An item of a collection view: a content view for what it shows, and backgrounds for the
// plain and the selected state.
class UICollectionViewCell : public UICollectionReusableView {
public:
    static std::shared_ptr<UICollectionViewCell> make(const CGRect& frame = CGRectZero) { return std::make_shared<UICollectionViewCell>(frame); }
    explicit UICollectionViewCell(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    // Shown while selected or highlighted.
    const std::shared_ptr<UIView>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void layoutSubviews() override;

private:
    void updateBackgrounds();

    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    bool m_selected { false };
    bool m_highlighted { false };
};
