/*
 * Stacks a cell's optional backgrounds behind its content view and gives them all the size of the
 * cell. The background setters and state changes end in updateBackgrounds, which decides what is
 * attached and in which order; layoutSubviews only resizes.
 */
#include "UICollectionViewCell.h"

#include "SetIfChanged.h"

UICollectionViewCell::UICollectionViewCell(const CGRect& frame)
    : UICollectionReusableView(frame)
    , m_contentView(UIView::make(CGRect { CGPointZero, frame.size }))
{
    m_contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view)
{
    // Detach the old view while it is still known; once the pointer is replaced, updateBackgrounds
    // no longer sees it.
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    updateBackgrounds();
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    updateBackgrounds();
}

void UICollectionViewCell::setSelected(bool selected)
{
    if (setIfChanged(m_selected, selected))
        updateBackgrounds();
}

void UICollectionViewCell::setHighlighted(bool highlighted)
{
    if (setIfChanged(m_highlighted, highlighted))
        updateBackgrounds();
}

void UICollectionViewCell::updateBackgrounds()
{
    // Back to front: background, selected background, content.
    std::size_t index = 0;
    // The constructor already attached the content view, so inserting at 0 and then 1 leaves it in
    // front. Without a plain background the selected one takes index 0.
    if (m_backgroundView) {
        m_backgroundView->setFrame(bounds());
        insertSubview(m_backgroundView, index++);
    }
    if (m_selectedBackgroundView) {
        if (m_selected || m_highlighted) {
            m_selectedBackgroundView->setFrame(bounds());
            insertSubview(m_selectedBackgroundView, index);
        } else {
            m_selectedBackgroundView->removeFromSuperview();
        }
    }
}

void UICollectionViewCell::layoutSubviews()
{
    const CGRect rect = bounds();
    m_contentView->setFrame(rect);
    if (m_backgroundView)
        m_backgroundView->setFrame(rect);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(rect);
}
