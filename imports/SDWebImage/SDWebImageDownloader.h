#pragma once

#include "dispatch/DispatchQueue.h"
#include "foundation/Data.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"
#include "graphics/UIImage.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class NSURLSessionTask;

using SDWebImageDownloaderCompletedBlock = std::function<void(std::shared_ptr<UIImage> image, std::optional<Data> data, std::shared_ptr<NSError> error, bool finished)>;

// What cancels one caller's interest in a download.
struct SDWebImageDownloadToken {
    std::string url;
    unsigned long identifier;
};

// Downloads images over the shared URL session: one download per URL however many callers
// ask for it while it runs. The bytes are decoded off the main thread; every caller's
// completion then runs on the main queue.
class SDWebImageDownloader {
public:
    static constexpr double kDownloadTimeout = 15;

    static SDWebImageDownloader& sharedDownloader();

    std::shared_ptr<SDWebImageDownloadToken> downloadImageWithURL(const NSURL& url, SDWebImageDownloaderCompletedBlock completed);
    // The caller's completion will not run; the download stops when no caller is left.
    void cancel(const std::shared_ptr<SDWebImageDownloadToken>& token);

private:
    SDWebImageDownloader();

    struct Operation {
        std::shared_ptr<NSURLSessionTask> task;
        std::map<unsigned long, SDWebImageDownloaderCompletedBlock> callbacks; // in the order asked
    };
    void finish(const std::string& url, const std::shared_ptr<Operation>& operation, std::shared_ptr<UIImage> image,
        std::optional<Data> data, std::shared_ptr<NSError> error);

    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<Operation>> m_operations;
    unsigned long m_nextIdentifier { 1 };
    dispatch_queue_t m_decodeQueue;
};
