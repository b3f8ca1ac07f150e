#pragma once

#include "Manager/QVDownloadManagerProtocol.h"
#include "runtime/NSObject.h"

// Downloads through the shared server client; the URL text is escaped for a query first.
// Results arrive on a background queue.
class QVDownloadManager : public NSObject, public QVDownloadManagerProtocol {
public:
    void downloadUrl(const std::string& url, const std::optional<std::string>& filePath, QVProgressBlock progress,
        QVFileSuccessBlock success, QVErrorBlock fail) override;
    void DownloadUrl(const std::string& url, const std::optional<std::string>& filePath, QVFileSuccessBlock success, QVErrorBlock fail) override;
};
