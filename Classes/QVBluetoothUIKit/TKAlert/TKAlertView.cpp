/*
 * Keeps button title colours by action type and falls back to a fixed default where none is set.
 * TKAlertViewController asks the shared proxy here whenever an alert has no colour of its own for
 * a button.
 */
#include "QVBluetoothUIKit/TKAlert/TKAlertView.h"

#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "graphics/UIColor.h"
#include "dispatch/MainThread.h"

TKAlertView& TKAlertView::appearance()
{
    assertMainThread();
    static auto* s_proxy = new std::shared_ptr<TKAlertView>(TKAlertView::make());
    return **s_proxy;
}

void TKAlertView::setTitleColor(std::shared_ptr<UIColor> color, TKAlertViewActionType type)
{
    // A null colour removes the entry, so that a later lookup reaches the default instead of
    // returning a stored null.
    if (color)
        m_titleColorDic[static_cast<int>(type)] = std::move(color);
    else
        m_titleColorDic.erase(static_cast<int>(type));
}

std::shared_ptr<UIColor> TKAlertView::storedTitleColor(TKAlertViewActionType type) const
{
    auto it = m_titleColorDic.find(static_cast<int>(type));
    return it == m_titleColorDic.end() ? nullptr : it->second;
}

std::shared_ptr<UIColor> TKAlertView::titleColorForButton(TKAlertViewActionType type) const
{
    if (auto color = storedTitleColor(type))
        return color;
    return defaultTitleColorForButton(type);
}

std::shared_ptr<UIColor> TKAlertView::defaultTitleColorForButton(TKAlertViewActionType type)
{
    if (type == TKAlertViewActionType::Cancel)
        return UIColor::colorWithWhite(182.0 / 255, 1);
    return qvw_brandBlueColor();
}
