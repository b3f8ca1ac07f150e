/*
 * Ties account, network requests and pages together behind one shared object. Starting up stores
 * the account, then downloads a JSON file, picks the entry under the tenant's name and keeps it in
 * the user defaults. The measurement pages share one path: an address from the URL manager is
 * loaded into a new web screen on each call, while the device list has a screen of its own.
 */
#include "QVBluetoothUIManager.h"

#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "Network/JXDownConfigJsonRequest.h"
#include "Network/QVBluetoothUIRequestManager.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "WebView/QVWStaticUrlManager.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "foundation/Data.h"
#include "foundation/NSUserDefaults.h"

namespace {

// The path a download saved its file at, from the reply's data.
std::optional<std::string> savedPath(const std::shared_ptr<QVBaseResponse>& response)
{
    if (!response)
        return std::nullopt;
    const Value& data = response->data();
    // The path may arrive as raw bytes or as text; any other kind of data counts as no path.
    if (data.is_binary())
        return std::string(data.get_binary().begin(), data.get_binary().end());
    if (data.is_string())
        return data.get<std::string>();
    return std::nullopt;
}

std::shared_ptr<UIViewController> webPage(const std::string& urlText)
{
    auto screen = QVWWebViewController::make();
    screen->setUrl(NSURL::URLWithString(urlText));
    return screen;
}

} // namespace

QVBluetoothUIManager& QVBluetoothUIManager::shareInstance()
{
    // Allocated once and not deleted, so it stays usable while other statics are destroyed at
    // exit.
    static auto* manager = new QVBluetoothUIManager();
    return *manager;
}

void QVBluetoothUIManager::initBluetoothUISDK(std::shared_ptr<QVBluetoothUIAccountInfo> accountInfo)
{
    // Must come before downFile, which reads the account back to learn the tenant.
    QVBluetoothUIUIConfig::defaultConfig().setAccountInfo(std::move(accountInfo));
    downFile();
}

void QVBluetoothUIManager::downFile()
{
    auto account = QVBluetoothUIUIConfig::defaultConfig().accountInfo();
    std::optional<std::string> tenantName = account ? account->tenantName : std::nullopt;
    // The name is captured now, so the reply is matched to the tenant that asked even if the
    // account changes meanwhile.
    QVBluetoothUIRequestManager::shareInstance().downConfigJson([tenantName](const std::shared_ptr<QVBaseResponse>& response) {
        saveTenantConfig(savedPath(response), tenantName);
    });
}

void QVBluetoothUIManager::saveTenantConfig(const std::optional<std::string>& path, const std::optional<std::string>& tenantName)
{
    auto bytes = path ? Data::dataWithContentsOfFile(*path) : std::nullopt;
    auto config = bytes ? parseJSON(bytes->view()) : std::nullopt;
    // A missing path, unreadable file, bad JSON or unknown tenant all end here, leaving the stored
    // entry as it was.
    if (!tenantName || !config || !config->is_object() || !config->contains(*tenantName))
        return;
    const Value& entry = (*config)[*tenantName];
    // A null entry likewise keeps the earlier one.
    if (!entry.is_null())
        NSUserDefaults::standardUserDefaults().setObject(entry, JXDownConfigJsonRequest::kTenantConfigKey);
}

void QVBluetoothUIManager::updateUserInfo(const QVBluetoothUIUserInfo& userInfo, std::function<void(int result)> completion)
{
    QVBluetoothUIRequestManager::shareInstance().requestUpdateUserInfo(userInfo, [completion](const std::shared_ptr<QVBaseResponse>& response) {
        // Completion gets 0 only for a reply carrying the success code; no reply or another code
        // gives 1.
        bool accepted = response && QVReplyEnvelope::codeOf(response->data()) == QVReplyEnvelope::kSuccessCode;
        if (completion)
            completion(accepted ? 0 : 1);
    });
}

std::shared_ptr<UIViewController> QVBluetoothUIManager::deviceListPage()
{
    return std::make_shared<QVWMyDeviceListViewController>();
}

std::shared_ptr<UIViewController> QVBluetoothUIManager::stepPage()
{
    return webPage(QVWStaticUrlManager::shareInstance().stepDetailPageUrlStr());
}

std::shared_ptr<UIViewController> QVBluetoothUIManager::bloodPressurePage()
{
    return webPage(QVWStaticUrlManager::shareInstance().bloodpressurePageUrlStr());
}

std::shared_ptr<UIViewController> QVBluetoothUIManager::heartRatePage()
{
    return webPage(QVWStaticUrlManager::shareInstance().heartRatePageUrlStr());
}

std::shared_ptr<UIViewController> QVBluetoothUIManager::weightPage()
{
    return webPage(QVWStaticUrlManager::shareInstance().weightPageUrlStr());
}

std::shared_ptr<UIViewController> QVBluetoothUIManager::sleepPage()
{
    return webPage(QVWStaticUrlManager::shareInstance().sleepPageUrlStr());
}

std::shared_ptr<UIViewController> QVBluetoothUIManager::aerobicPage()
{
    return webPage(QVWStaticUrlManager::shareInstance().aerobicPageUrlStr());
}
