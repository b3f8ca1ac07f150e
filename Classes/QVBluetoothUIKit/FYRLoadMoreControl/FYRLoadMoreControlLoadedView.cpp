/*
 * Builds the footer line for when there is nothing more to load: one label that starts at the
 * view's bounds and stretches with it, so a later change of size needs no layout code here.
 */
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlLoadedView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UILabel.h"

FYRLoadMoreControlLoadedView::FYRLoadMoreControlLoadedView(const CGRect& frame)
    : UIView(frame)
    , m_titleLabel(UILabel::make(bounds()))
{
    m_titleLabel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_titleLabel->setFont(UIFont::systemFontOfSize(15));
    m_titleLabel->setTextColor(UIColor::lightGrayColor());
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setText(qv_localizedStringForKey("weight_no_data"));
    addSubview(m_titleLabel);
}
