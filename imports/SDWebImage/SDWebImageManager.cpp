/*
 * Chains the image cache and the downloader behind one cancellable operation. A load asks the
 * cache first, and only a miss starts a download, whose result is stored under the URL text before
 * the completion hears of it. The operation is shared by the caller and the callbacks, which check
 * it for cancellation before they report.
 */
#include "SDWebImageManager.h"

#include "SDWebImageError.h"

#include "dispatch/DispatchQueue.h"

SDWebImageManager& SDWebImageManager::sharedManager()
{
    static SDWebImageManager* s_shared = new SDWebImageManager;
    return *s_shared;
}

std::shared_ptr<SDWebImageCombinedOperation> SDWebImageManager::loadImageWithURL(const std::optional<NSURL>& url, SDInternalCompletionBlock completed)
{
    auto operation = std::make_shared<SDWebImageCombinedOperation>();
    if (!url) {
        // Posted rather than called, so the caller has the operation, and can cancel it, before
        // the error is reported.
        dispatch_async(dispatch_get_main_queue(), [operation, completed = std::move(completed)] {
            if (completed && !operation->isCancelled())
                completed(nullptr, std::nullopt, SDWebImageErrorMake(SDWebImageErrorInvalidURL, "there is no image URL"), SDImageCacheType::None, true, std::nullopt);
        });
        return operation;
    }
    const std::string key = url->absoluteString();
    imageCache().queryCacheForKey(key, [this, operation, url = *url, key, completed = std::move(completed)](std::shared_ptr<UIImage> cached, SDImageCacheType cacheType) {
        if (operation->isCancelled())
            return;
        if (cached) {
            if (completed)
                completed(std::move(cached), std::nullopt, nullptr, cacheType, true, url);
            return;
        }
        operation->setDownloadToken(SDWebImageDownloader::sharedDownloader().downloadImageWithURL(url,
            [this, operation, url, key, completed](std::shared_ptr<UIImage> image, std::optional<Data> data, std::shared_ptr<NSError> error, bool finished) {
                // Stored before the cancellation check, so a finished download fills the cache
                // even if this load was cancelled. Bytes that failed to decode arrive with data
                // but no image and are not stored.
                if (image && data)
                    imageCache().storeImage(image, *data, key);
                if (operation->isCancelled() || !completed)
                    return;
                completed(std::move(image), std::move(data), std::move(error), SDImageCacheType::None, finished, url);
            }));
    });
    return operation;
}
