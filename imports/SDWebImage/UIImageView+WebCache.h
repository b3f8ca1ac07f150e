/*
 * Declares loading by URL, and its cancelling, for the one image slot of an image view.
 */
#pragma once

#include "UIView+WebCache.h"

#include "uikit/UIImageView.h"

// Images by URL on an image view; see sd_internalSetImageWithURL.
void sd_setImageWithURL(UIImageView& imageView, const std::optional<NSURL>& url);
void sd_setImageWithURL(UIImageView& imageView, const std::optional<NSURL>& url, std::shared_ptr<UIImage> placeholder);
// A literal nullptr as third argument is ambiguous with the placeholder overload.
void sd_setImageWithURL(UIImageView& imageView, const std::optional<NSURL>& url, SDExternalCompletionBlock completed);
void sd_setImageWithURL(UIImageView& imageView, const std::optional<NSURL>& url, std::shared_ptr<UIImage> placeholder,
    SDExternalCompletionBlock completed);
// Leaves the image or placeholder now showing in place.
void sd_cancelCurrentImageLoad(UIImageView& imageView);
