#include "DeviceBind/JXSearchBindContainerViewController.h"

#include "DeviceBind/JXBindLayoutMetrics.h"
#include "DeviceBind/JXBindingViewController.h"
#include "DeviceBind/JXChooseBindDeviceViewController.h"
#include "DeviceBind/JXSearchDeviceViewController.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "graphics/UIColor.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"

void JXSearchBindContainerViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    // The children start below the navigation bar.
    setEdgesForExtendedLayout(UIRectEdgeNone);
    defaultUI();
    navigationItem()->setBackBarButtonItem(UIBarButtonItem::initWithTitle("", UIBarButtonItemStyle::Plain));
}

void JXSearchBindContainerViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    qvw_setInitialNavigationBarColor(*this, UIColor::clearColor(), QVWNavigationBarStyleDefault);
    qvw_setNavigationBarBottomLineHidden(*this, true);
}

void JXSearchBindContainerViewController::defaultUI()
{
    auto self = sharedFrom(this);
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGRect childFrame = CGRectMake(0, 0, screen.size.width, screen.size.height - qvw_topBarHeight(true));

    m_searchVC = std::make_shared<JXSearchDeviceViewController>();
    m_searchVC->setDelegate(std::static_pointer_cast<JXSearchDeviceDelegate>(self));
    addChildViewController(m_searchVC);

    m_chooseBindVC = std::make_shared<JXChooseBindDeviceViewController>();
    m_chooseBindVC->setDelegate(std::static_pointer_cast<JXChooseBindDeviceDelegate>(self));
    m_chooseBindVC->view()->setFrame(childFrame);

    m_bindingVC = std::make_shared<JXBindingViewController>();
    m_bindingVC->setDelegate(std::static_pointer_cast<JXBindingDelegate>(self));
    m_bindingVC->view()->setFrame(childFrame);

    // The search fills the same room below the bar as the other two. That room is the frame
    // already: shrinking with this view when the navigation moves it below the bar would take
    // the bar's height off twice.
    m_searchVC->view()->setFrame(childFrame);
    m_searchVC->view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    view()->addSubview(m_searchVC->view());
    m_searchVC->didMoveToParentViewController(this);
    m_currentVC = m_searchVC;
}

void JXSearchBindContainerViewController::searchDevice(const std::vector<std::shared_ptr<QVDevice>>& devices)
{
    // A search hands over only what it found; with nothing there is nothing to bind.
    if (devices.empty())
        return;
    if (devices.size() < 2) {
        m_bindingVC->setDevice(devices.front());
        replaceController(m_currentVC, m_bindingVC);
    } else {
        m_chooseBindVC->setRawDeviceInfos(devices);
        replaceController(m_currentVC, m_chooseBindVC);
    }
}

void JXSearchBindContainerViewController::chooseDevice(const std::shared_ptr<QVDevice>& device)
{
    m_bindingVC->setDevice(device);
    replaceController(m_currentVC, m_bindingVC);
}

void JXSearchBindContainerViewController::restBind()
{
    if (m_currentVC == m_searchVC)
        return;
    auto previous = m_currentVC;
    previous->willMoveToParentViewController(nullptr);
    // The old child leaves the screen too, so it hears that it disappeared and starts afresh
    // when it is shown again.
    previous->view()->removeFromSuperview();
    previous->removeFromParentViewController();
    addChildViewController(m_searchVC);
    view()->addSubview(m_searchVC->view());
    m_searchVC->didMoveToParentViewController(this);
    m_currentVC = m_searchVC;
}

void JXSearchBindContainerViewController::replaceController(const std::shared_ptr<UIViewController>& oldController,
    const std::shared_ptr<UIViewController>& newController)
{
    // A late hand-over must not swap a screen with itself.
    if (!oldController || !newController || oldController == newController)
        return;
    addChildViewController(newController);
    std::weak_ptr<JXSearchBindContainerViewController> weakSelf = weakFrom(this);
    transitionFromViewController(oldController, newController, 0, 0, nullptr, [weakSelf, oldController, newController](bool finished) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (finished) {
            newController->didMoveToParentViewController(self.get());
            oldController->willMoveToParentViewController(nullptr);
            oldController->removeFromParentViewController();
            self->m_currentVC = newController;
        } else {
            self->m_currentVC = oldController;
        }
    });
}
