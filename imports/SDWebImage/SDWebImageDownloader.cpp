/*
 * Fetches and decodes images, sharing one network task among callers that ask for the same URL
 * while its entry is in m_operations. A fetch passes from the session's handler to m_decodeQueue
 * and then through finish to the main queue; a failed one goes straight to finish. m_mutex guards
 * the table, the callbacks in it and m_nextIdentifier, and it is released before a task is resumed
 * or cancelled and before completions run.
 */
#include "SDWebImageDownloader.h"

#include "SDWebImageError.h"
#include "UIImage+MultiFormat.h"

#include "network/NSURLSession.h"

#include <vector>

SDWebImageDownloader& SDWebImageDownloader::sharedDownloader()
{
    // Never deleted, so the plain this captured by the blocks below stays valid.
    static SDWebImageDownloader* s_shared = new SDWebImageDownloader;
    return *s_shared;
}

SDWebImageDownloader::SDWebImageDownloader()
    : m_decodeQueue(dispatch_queue_create("SDWebImageDownloader.decode", DISPATCH_QUEUE_CONCURRENT))
{
}

std::shared_ptr<SDWebImageDownloadToken> SDWebImageDownloader::downloadImageWithURL(const NSURL& url, SDWebImageDownloaderCompletedBlock completed)
{
    const std::string key = url.absoluteString();
    std::shared_ptr<NSURLSessionTask> newTask;
    auto token = std::make_shared<SDWebImageDownloadToken>();
    token->url = key;
    {
        std::lock_guard lock(m_mutex);
        token->identifier = m_nextIdentifier++;
        // A URL not yet listed gets a null entry here, filled below. Two overlapping requests for
        // one URL take identifiers 1 and 2 but share one task: the second only adds its callback
        // and leaves newTask null, so the task is resumed once.
        std::shared_ptr<Operation>& operation = m_operations[key];
        if (!operation) {
            operation = std::make_shared<Operation>();
            // Weak, because the operation owns the task and a strong capture in the task's handler
            // would close a cycle. It also lets the handler stop when cancel has already dropped
            // the operation.
            std::weak_ptr<Operation> weakOperation = operation;
            NSMutableURLRequest request(url, kDownloadTimeout);
            operation->task = NSURLSession::sharedSession()->dataTaskWithRequest(request,
                [this, key, weakOperation](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error) {
                    auto operation = weakOperation.lock();
                    if (!operation)
                        return;
                    // A transport error is kept as it is; only without one does a status such as
                    // 404 become an error.
                    if (!error && response && (response->statusCode() < 200 || response->statusCode() > 299)) {
                        error = SDWebImageErrorMake(SDWebImageErrorInvalidDownloadStatusCode,
                            "the image server answered HTTP " + std::to_string(response->statusCode()), { { "statusCode", response->statusCode() } });
                    }
                    if (error) {
                        finish(key, operation, nullptr, std::nullopt, std::move(error));
                        return;
                    }
                    m_decodeQueue->async([this, key, operation, data = std::move(data)]() mutable {
                        std::shared_ptr<UIImage> image = data ? sd_imageWithData(*data) : nullptr;
                        if (!image) {
                            finish(key, operation, nullptr, std::move(data), SDWebImageErrorMake(SDWebImageErrorBadImageData, "the downloaded data is no image"));
                            return;
                        }
                        finish(key, operation, std::move(image), std::move(data), nullptr);
                    });
                });
            newTask = operation->task;
        }
        operation->callbacks.emplace(token->identifier, std::move(completed));
    }
    // By now the callback is listed, so even a very quick answer finds it.
    if (newTask)
        newTask->resume();
    return token;
}

void SDWebImageDownloader::cancel(const std::shared_ptr<SDWebImageDownloadToken>& token)
{
    if (!token)
        return;
    std::shared_ptr<NSURLSessionTask> abandoned;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_operations.find(token->url);
        if (found == m_operations.end())
            return;
        // With callers 1 and 2 waiting, cancelling 1 leaves the task running for 2; cancelling 2
        // as well empties the map and ends the download. An identifier no longer listed erases
        // nothing.
        found->second->callbacks.erase(token->identifier);
        if (found->second->callbacks.empty()) {
            abandoned = found->second->task;
            m_operations.erase(found);
        }
    }
    if (abandoned)
        abandoned->cancel();
}

void SDWebImageDownloader::finish(const std::string& url, const std::shared_ptr<Operation>& operation, std::shared_ptr<UIImage> image,
    std::optional<Data> data, std::shared_ptr<NSError> error)
{
    // Until this block takes the lock, callers can still join the operation or cancel.
    dispatch_async(dispatch_get_main_queue(), [this, url, operation, image = std::move(image), data = std::move(data), error = std::move(error)] {
        std::vector<SDWebImageDownloaderCompletedBlock> callbacks;
        {
            std::lock_guard lock(m_mutex);
            auto found = m_operations.find(url);
            // A caller that cancelled meanwhile is no longer listed; a newer download of the
            // same URL is not this one's business.
            if (found == m_operations.end() || found->second != operation)
                return;
            for (auto& [identifier, callback] : operation->callbacks)
                callbacks.push_back(std::move(callback));
            m_operations.erase(found);
        }
        // The lock is free here, so a completion may itself call downloadImageWithURL or cancel
        // without deadlock.
        for (const auto& callback : callbacks) {
            if (callback)
                callback(image, data, error, true);
        }
    });
}
