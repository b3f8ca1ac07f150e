#pragma once

#include "SDWebImageDownloader.h"

#include "runtime/NSObject.h"

#include <atomic>
#include <memory>
#include <mutex>

// One load of the image manager: a cache look-up, then perhaps a download. Once cancelled its
// completion never runs.
class SDWebImageCombinedOperation : public NSObject {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    void setDownloadToken(std::shared_ptr<SDWebImageDownloadToken> token);

private:
    std::atomic<bool> m_cancelled { false };
    std::mutex m_mutex;
    std::shared_ptr<SDWebImageDownloadToken> m_downloadToken;
};
