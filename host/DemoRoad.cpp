/*
 * Holds what the roads share: waiting on the demo's clock, and reading what the screen shows.
 */
#include "DemoRoad.h"

#include "DemoPacer.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "uikit/UIWindow.h"
#include "uikit/VisibleTexts.h"

DemoRoad::DemoRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture)
    : m_pacer(pacer)
    , m_window(window)
    , m_navigation(navigation)
    , m_finger(window, navigation, pacer.wait())
    , m_picture(std::move(picture))
{
}

void DemoRoad::picture(const std::string& name, const std::string& step, DemoScreenBook::Road road) const
{
    m_picture(name, step, road);
}

void DemoRoad::settle(double seconds) const
{
    m_pacer.pause(seconds);
    // Layout is brought up to date, so that a picture taken next shows what changed during the
    // pause.
    m_window.layoutIfNeeded();
}

bool DemoRoad::waitForAlert() const
{
    return m_pacer.waitFor([] { return TKAlertManager::visibleAlert() && !TKAlertManager::visibleAlert()->isAnimating(); }, Finger::kScreenWait);
}

bool DemoRoad::showsHint(const UIView& view, const std::string& text)
{
    // The text counts as shown either as given or translated; a key without a translation stands
    // for itself.
    return showsText(view, text) || showsText(view, qv_localizedStringForKey(text).value_or(text));
}
