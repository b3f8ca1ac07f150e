/*
 * Wraps Logan behind one shared object whose construction starts the library. Log lines pass a
 * write switch before they reach Logan, and an upload combines today's date, the bundle identifier
 * and the log host's address.
 */
#include "QVDeviceManager/Utils/JXLoganManager.h"

#include "QVBluetoothUIKitFoundation/DateUtil/QVDateFormatter.h"
#include "Logan/Logan.h"
#include "QVNetwork/QVServerHosts.h"
#include "QVNetwork/RequestMap.h"
#include "foundation/Data.h"
#include "foundation/NSBundle.h"
#include "foundation/NSDate.h"

#include <cstdio>

JXLoganManager& JXLoganManager::shareInstance()
{
    // Never deleted, so logging still works during static destruction at exit.
    static auto* manager = new JXLoganManager();
    return *manager;
}

JXLoganManager::JXLoganManager()
{
    jxInitLogan();
}

void JXLoganManager::jxInitLogan()
{
    // Calling this again also turns writing back on if it had been switched off.
    m_enableWriteToFile = true;
    loganInit(Data::dataWithString(kLogKey), Data::dataWithString(kLogKey), kMaxFileSize);
}

void JXLoganManager::setEnablePrint(bool enable)
{
    m_enablePrint = enable;
    loganUseASL(enable);
}

void JXLoganManager::jxAddLog(int level, const std::string& msg)
{
    // A line logged while writing is off is dropped, not kept for later.
    if (m_enableWriteToFile)
        logan(level, msg);
}

std::map<std::string, std::uint64_t> JXLoganManager::jxLogFileInformation() const
{
    return loganAllFilesInfo();
}

void JXLoganManager::jxUploadLog(const std::string& userId)
{
    std::string appId = NSBundle::mainBundle()->bundleIdentifier().value_or("");
    loganUpload(uploadUrl(), getCurrentDate(), appId, "", userId, [](std::shared_ptr<NSError> error) {
        if (error)
            std::fprintf(stderr, "logan upload fail %s\n", error->description().c_str());
        else
            std::fprintf(stderr, "logan upload succeed\n");
    });
}

std::string JXLoganManager::getCurrentDate()
{
    QVDateFormatter formatter;
    // The same pattern as the day keys of jxLogFileInformation, so the date names today's file.
    formatter.setDateFormat("yyyy-MM-dd");
    return formatter.stringFromDate(NSDate::date());
}

std::string JXLoganManager::uploadUrl()
{
    // The debug state is read on each call, so a switch affects the next upload.
    bool test = RequestMap::shareInstance().getDebugState();
    return QVServerHosts::shared().host(QVServerHosts::Kind::Log, test) + kUploadPath;
}
