/*
 * Loads images by URL into an image view's single slot. Each overload ends in the one with both
 * placeholder and completion, which passes the shared load code this slot's key and setter.
 */
#include "UIImageView+WebCache.h"

namespace {

// Loading and cancelling must use the same key, or sd_cancelCurrentImageLoad would not find the
// running load.
constexpr const char* kOperationKey = "UIImageViewImageLoad";

}

void sd_setImageWithURL(UIImageView& imageView, const std::optional<NSURL>& url)
{
    // All four arguments are given because a lone nullptr in third place would fit both the
    // placeholder and the completion overload.
    sd_setImageWithURL(imageView, url, nullptr, nullptr);
}

void sd_setImageWithURL(UIImageView& imageView, const std::optional<NSURL>& url, std::shared_ptr<UIImage> placeholder)
{
    sd_setImageWithURL(imageView, url, std::move(placeholder), nullptr);
}

void sd_setImageWithURL(UIImageView& imageView, const std::optional<NSURL>& url, SDExternalCompletionBlock completed)
{
    sd_setImageWithURL(imageView, url, nullptr, std::move(completed));
}

void sd_setImageWithURL(UIImageView& imageView, const std::optional<NSURL>& url, std::shared_ptr<UIImage> placeholder,
    SDExternalCompletionBlock completed)
{
    sd_internalSetImageWithURL(imageView, url, placeholder, kOperationKey,
        [](UIView& view, const std::shared_ptr<UIImage>& image) { static_cast<UIImageView&>(view).setImage(image); }, std::move(completed));
}

void sd_cancelCurrentImageLoad(UIImageView& imageView)
{
    sd_cancelImageLoadOperationWithKey(imageView, kOperationKey);
}
