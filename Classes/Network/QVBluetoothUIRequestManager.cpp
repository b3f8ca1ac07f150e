/*
 * Sends the user info update and downloads the configuration file through the shared server
 * client. Creating the manager registers the framework's API list with the request map, so
 * requests go through shareInstance. Either completion may be left empty.
 */
#include "Network/QVBluetoothUIRequestManager.h"

#include "NSBundle+QVBluetoothUI.h"
#include "Network/JXDownConfigJsonRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/RequestMap.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSString.h"

QVBluetoothUIRequestManager& QVBluetoothUIRequestManager::shareInstance()
{
    // Created on the first call and never destroyed, so the reference stays valid until the
    // process ends.
    static auto* manager = new QVBluetoothUIRequestManager();
    return *manager;
}

QVBluetoothUIRequestManager::QVBluetoothUIRequestManager()
{
    // The path is nullopt when the resource bundle or the list is not found, and is passed on as
    // such.
    RequestMap::shareInstance().addProtocolWithFilePath(qv_bluetoothPlistPathWihtName("QVBluetoothUIApi"));
}

void QVBluetoothUIRequestManager::requestUpdateUserInfo(const QVBluetoothUIUserInfo& userInfo, Completion complete)
{
    auto request = QVBaseRequest::make();
    request->setMethod("POST");
    request->setRequestName("QVBluetoothUIUpdateUser");
    request->setAccountNeedToLogin(true);
    request->setNeedToPublicParameters(true);
    request->addDictionaryValue(userInfo.toJSON());
    // One reply serves success and failure alike, so the completion has to tell them apart by the
    // response.
    auto reply = [complete](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) {
        if (complete)
            complete(response);
    };
    ServerCommunicationManager::GetServerCommunication()->sendRequestCompleteWithResponseFailureWithResponse(request, reply, reply);
}

void QVBluetoothUIRequestManager::downConfigJson(Completion complete)
{
    auto documents = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory);
    // The name is fixed, so repeated downloads aim at the same file in the documents folder.
    std::string path = stringByAppendingPathComponent(documents.empty() ? std::string() : documents.back(), kConfigFileName);
    ServerCommunicationManager::GetServerCommunication()->downloadWithRequest(std::make_shared<JXDownConfigJsonRequest>(), path,
        [](double) { }, [complete](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) {
            if (complete)
                complete(response);
        });
}
