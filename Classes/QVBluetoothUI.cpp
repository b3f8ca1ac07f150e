/*
 * Gives the host application one static entry point and passes its calls on to the login service,
 * the device hub and the page manager. initWithConfig stores the configuration that
 * loginWithAssociatedId later reads, so it has to come first for the login to have a key and
 * secret. A login that yields a token is handed to the device hub, then to the page manager, and
 * only then reported to the host. Pages are built by the page manager and either returned or
 * pushed.
 */
#include "QVBluetoothUI.h"

#include "JXBluetooth/JXBluetooth.h"
#include "JXBluetooth/JXLogger.h"
#include "QVAuthorization/Public/QVAuthorization.h"
#include "QVBluetoothUIClasses.h"
#include "QVBluetoothUIManager.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Utils/JXLoganManager.h"
#include "Router/QVWRouterTool.h"
#include "WebView/QVWStaticUrlManager.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/NSString+Format.h"
#include "uikit/UINavigationController.h"

#include <mutex>

namespace {

// Guards the pointer only, not the configuration it points to; config() hands out a shared pointer
// to that same object.
std::mutex s_configMutex;
std::shared_ptr<QVBluetoothUIConfig> s_config;

} // namespace

std::shared_ptr<QVBluetoothUIConfig> QVBluetoothUI::config()
{
    std::lock_guard lock(s_configMutex);
    return s_config;
}

void QVBluetoothUI::initWithConfig(std::shared_ptr<QVBluetoothUIConfig> config)
{
    // Stands outside the once block and so is reached by every call; the function has its own
    // guard against running twice.
    registerQVBluetoothUIClasses();
    static std::once_flag s_once;
    // Threads that call at the same time wait here until the first has finished, so each returns
    // to a framework that is set up.
    std::call_once(s_once, [&] {
        {
            // Released before the steps below, so that none of them runs with the lock held;
            // config() takes the same lock.
            std::lock_guard lock(s_configMutex);
            s_config = config;
        }
        bool debug = config && config->isDebug();
        JXLoganManager::shareInstance().setEnablePrint(debug);
        if (debug)
            QVWStaticUrlManager::shareInstance().openVConsole();
        QVWWebViewController::registerRoutes();
        // A null configuration is replaced by a default one with an empty app key. It still uses
        // up the single run, so a later call cannot supply the real one.
        initJXBluetoothWithConfig(config ? *config : QVBluetoothUIConfig());
    });
}

void QVBluetoothUI::initJXBluetoothWithConfig(const QVBluetoothUIConfig& config)
{
    JXBluetooth::initWithAppId(config.appKey);
    JXLogger::shareInstance().setLoggerHandler([](const std::string& line) { JXLoganManager::shareInstance().jxAddLog(2, line); });
}

void QVBluetoothUI::loginWithAssociatedId(const std::string& associatedId, std::function<void(bool success)> completion)
{
    // Key, secret and tenant name are taken from one fetched pointer. Without a configuration the
    // key and secret are empty, the tenant name is absent, and the request is sent all the same.
    auto configuration = config();
    std::string appKey = configuration ? configuration->appKey : std::string();
    std::string appSecret = configuration ? configuration->appSecret : std::string();
    std::optional<std::string> tenantName = configuration ? std::optional<std::string>(configuration->tn) : std::nullopt;
    QVAuthorization::sharedInstance().authorizeDevice(appKey, appSecret, associatedId,
        [completion, tenantName](unsigned long userId, const std::optional<std::string>& accessToken) {
            // The token alone decides success; the user id is not checked. On failure the device
            // hub and the account info keep what they had.
            if (!accessToken || accessToken->empty()) {
                if (completion)
                    completion(false);
                return;
            }
            std::string userIdText = stringWithFormat("%lu", userId);
            // The hub and the page manager get the account before the completion runs, so the host
            // can open pages or ask for devices from there.
            QVDeviceManager::shareInstance()->loginWithUserId(userIdText);
            auto account = std::make_shared<QVBluetoothUIAccountInfo>();
            account->userId = userIdText;
            account->accessToken = accessToken;
            account->tenantName = tenantName;
            QVBluetoothUIManager::shareInstance().initBluetoothUISDK(std::move(account));
            if (completion)
                completion(true);
            // Last, so the host hears of the login before the log upload is started.
            JXLoganManager::shareInstance().jxUploadLog(userIdText);
        });
}

void QVBluetoothUI::logout()
{
    // Queued even when called on the main thread, so the hub is still logged in when this method
    // returns.
    dispatch_async(dispatch_get_main_queue(), [] { QVDeviceManager::shareInstance()->logout(); });
}

void QVBluetoothUI::openPage(unsigned page)
{
    auto screen = viewControllerWithPage(page);
    auto navigation = QVWRouterTool::currentNC();
    if (!screen || !navigation)
        return;
    // Has to be set before the push, because UIKit reads it while pushing.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

std::shared_ptr<UIViewController> QVBluetoothUI::viewControllerWithPage(unsigned page)
{
    auto& manager = QVBluetoothUIManager::shareInstance();
    // The enum has a fixed underlying type, so casting any number is well defined; 6, for example,
    // matches no case and reaches the null return.
    switch (static_cast<QVBluetoothUIPage>(page)) {
    case QVBluetoothUIPage::Step:
        return manager.stepPage();
    case QVBluetoothUIPage::BloodPressure:
        return manager.bloodPressurePage();
    case QVBluetoothUIPage::HeartRate:
        return manager.heartRatePage();
    case QVBluetoothUIPage::Weight:
        return manager.weightPage();
    case QVBluetoothUIPage::Sleep:
        return manager.sleepPage();
    case QVBluetoothUIPage::DeviceList:
        return manager.deviceListPage();
    }
    return nullptr;
}

std::optional<std::vector<std::shared_ptr<QVDevice>>> QVBluetoothUI::getBoundDevices()
{
    return QVDeviceManager::shareInstance()->getBoundDevices();
}

void QVBluetoothUI::addDelegate(const std::shared_ptr<QVDeviceManagerDelegate>& delegate)
{
    QVDeviceManager::shareInstance()->addDelegate(delegate);
}

void QVBluetoothUI::removeDelegate(const QVDeviceManagerDelegate* delegate)
{
    QVDeviceManager::shareInstance()->removeDlegate(delegate);
}
