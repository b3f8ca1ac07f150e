#pragma once

#include "SDWebImageManager.h"

#include "uikit/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

using SDExternalCompletionBlock = std::function<void(std::shared_ptr<UIImage> image, std::shared_ptr<NSError> error, SDImageCacheType cacheType,
    const std::optional<NSURL>& imageURL)>;
// Puts an image (or the placeholder, possibly null) into the view's slot.
using SDSetImageBlock = std::function<void(UIView& view, const std::shared_ptr<UIImage>& image)>;

// What the image-view and button categories share. A view has at most one load per
// operation key (one per image slot): a new load cancels the one before it, so a reused cell
// never shows the picture of its previous row, however late that one arrives. Main thread only.
//
// The placeholder is set at once; the loaded image, when one comes, replaces it. The
// completion runs on the main queue (at once for an image already in memory) unless a newer
// load of the same slot took over.
void sd_internalSetImageWithURL(UIView& view, const std::optional<NSURL>& url, const std::shared_ptr<UIImage>& placeholder,
    const std::string& operationKey, const SDSetImageBlock& setImage, SDExternalCompletionBlock completed);
void sd_cancelImageLoadOperationWithKey(UIView& view, const std::string& operationKey);
