/*
 * Cancels the download whether the token arrives before or after the cancel.
 */
#include "SDWebImageCombinedOperation.h"

void SDWebImageCombinedOperation::cancel()
{
    m_cancelled = true;
    std::shared_ptr<SDWebImageDownloadToken> token;
    {
        std::lock_guard lock(m_mutex);
        token.swap(m_downloadToken);
    }
    if (token)
        SDWebImageDownloader::sharedDownloader().cancel(token);
}

void SDWebImageCombinedOperation::setDownloadToken(std::shared_ptr<SDWebImageDownloadToken> token)
{
    {
        std::lock_guard lock(m_mutex);
        // Since cancel sets the flag before it locks, a token stored here is still found by its
        // swap.
        if (!m_cancelled) {
            m_downloadToken = std::move(token);
            return;
        }
    }
    SDWebImageDownloader::sharedDownloader().cancel(token);
}
