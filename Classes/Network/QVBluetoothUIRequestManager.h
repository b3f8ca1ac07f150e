#pragma once

#include "QVBluetoothUIUserInfo.h"

#include <functional>
#include <memory>

class QVBaseResponse;

// The facade's own server requests: the profile upload and the tenant configuration download.
class QVBluetoothUIRequestManager {
public:
    // Gets the reply, or the failure made into a reply; on a network queue.
    using Completion = std::function<void(const std::shared_ptr<QVBaseResponse>& response)>;

    static constexpr const char* kConfigFileName = "jxConfing.json";

    static QVBluetoothUIRequestManager& shareInstance();

    void requestUpdateUserInfo(const QVBluetoothUIUserInfo& userInfo, Completion complete);
    // Saves the file as Documents/jxConfing.json; the reply's data is the saved path.
    void downConfigJson(Completion complete);

private:
    QVBluetoothUIRequestManager();
};
