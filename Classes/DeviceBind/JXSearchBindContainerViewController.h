#pragma once

#include "DeviceBind/JXBindingDelegate.h"
#include "DeviceBind/JXChooseBindDeviceDelegate.h"
#include "DeviceBind/JXSearchDeviceDelegate.h"
#include "uikit/UIViewController.h"

#include <memory>
#include <vector>

class JXBindingViewController;
class JXChooseBindDeviceViewController;
class JXSearchDeviceViewController;

// The add-device flow in one screen: search, then (for several devices) the choice, then the
// binding, each a child screen shown alone. The binding screen ends the flow by putting the
// device's detail screen in this screen's place.
class JXSearchBindContainerViewController : public UIViewController,
                                            public JXSearchDeviceDelegate,
                                            public JXChooseBindDeviceDelegate,
                                            public JXBindingDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<JXSearchDeviceViewController>& searchVC() const { return m_searchVC; }
    const std::shared_ptr<JXChooseBindDeviceViewController>& chooseBindVC() const { return m_chooseBindVC; }
    const std::shared_ptr<JXBindingViewController>& bindingVC() const { return m_bindingVC; }
    const std::shared_ptr<UIViewController>& currentVC() const { return m_currentVC; }

    void searchDevice(const std::vector<std::shared_ptr<QVDevice>>& devices) override;
    void chooseDevice(const std::shared_ptr<QVDevice>& device) override;
    void restBind() override;

    // Shows the new child in the old one's place.
    void replaceController(const std::shared_ptr<UIViewController>& oldController, const std::shared_ptr<UIViewController>& newController);

private:
    void defaultUI();

    std::shared_ptr<JXSearchDeviceViewController> m_searchVC;
    std::shared_ptr<JXChooseBindDeviceViewController> m_chooseBindVC;
    std::shared_ptr<JXBindingViewController> m_bindingVC;
    std::shared_ptr<UIViewController> m_currentVC;
};
