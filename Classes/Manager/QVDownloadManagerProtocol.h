#pragma once

#include "QVNetwork/ServerCommunicationProtocol.h"

#include <optional>
#include <string>

// File downloads for screens (the firmware images).
class QVDownloadManagerProtocol {
public:
    virtual ~QVDownloadManagerProtocol() = default;

    // Without a path the file goes to a new file in the caches folder.
    virtual void downloadUrl(const std::string& url, const std::optional<std::string>& filePath, QVProgressBlock progress,
        QVFileSuccessBlock success, QVErrorBlock fail) = 0;
    virtual void DownloadUrl(const std::string& url, const std::optional<std::string>& filePath, QVFileSuccessBlock success, QVErrorBlock fail) = 0;
};
