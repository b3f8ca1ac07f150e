#pragma once

#include "DeviceBind/JXChooseBindDeviceDelegate.h"
#include "DeviceBind/QVWBSBSelectDeviceViewDelegate.h"
#include "uikit/UIViewController.h"

#include <memory>
#include <vector>

class QVDevice;
class QVWBSBSelectDeviceView;

// Shown when a search found several devices: the user picks the one to bind, the nearest
// preselected.
class JXChooseBindDeviceViewController : public UIViewController, public QVWBSBSelectDeviceViewDelegate {
public:
    const std::vector<std::shared_ptr<QVDevice>>& rawDeviceInfos() const { return m_rawDeviceInfos; }
    void setRawDeviceInfos(std::vector<std::shared_ptr<QVDevice>> devices) { m_rawDeviceInfos = std::move(devices); }
    std::shared_ptr<JXChooseBindDeviceDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<JXChooseBindDeviceDelegate>& delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    // Rebuilds the list from rawDeviceInfos, the first row selected again.
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<QVWBSBSelectDeviceView>& selectDeviceView();

    void selectDeviceView(QVWBSBSelectDeviceView& view, int index) override;

private:
    void createUI();

    std::vector<std::shared_ptr<QVDevice>> m_rawDeviceInfos;
    std::weak_ptr<JXChooseBindDeviceDelegate> m_delegate;
    std::shared_ptr<QVWBSBSelectDeviceView> m_selectDeviceView;
};
