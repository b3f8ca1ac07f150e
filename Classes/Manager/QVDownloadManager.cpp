/*
 * Escapes the address and passes the download to the shared server client. Both result callbacks
 * are wrapped, so a caller may leave either empty; the shorter method does the same without
 * progress.
 */
#include "Manager/QVDownloadManager.h"

#include "QVNetwork/QVNetworkLog.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSCharacterSet.h"
#include "foundation/NSString.h"

void QVDownloadManager::downloadUrl(const std::string& url, const std::optional<std::string>& filePath, QVProgressBlock progress,
    QVFileSuccessBlock success, QVErrorBlock fail)
{
    // Pass an unescaped address: the percent sign is itself encoded, so "%20" would become
    // "%2520". If encoding fails, the text is used as given.
    auto escaped = stringByAddingPercentEncodingWithAllowedCharacters(url, NSCharacterSet::URLQueryAllowedCharacterSet()).value_or(url);
    QVNetworkLog::write("start download file with fileurl: " + escaped);
    ServerCommunicationManager::GetServerCommunication()->downloadWithUrl(escaped, filePath, std::move(progress),
        [success](const NSURL& fileURL) {
            if (success)
                success(fileURL);
        },
        [fail](const std::shared_ptr<NSError>& error) {
            if (fail)
                fail(error);
        });
}

void QVDownloadManager::DownloadUrl(const std::string& url, const std::optional<std::string>& filePath, QVFileSuccessBlock success, QVErrorBlock fail)
{
    downloadUrl(url, filePath, nullptr, std::move(success), std::move(fail));
}
