/*
 * Loads images by URL into a button's image and background image slots. The shorter overloads fill
 * in a null placeholder or completion and end in the longest one, which hands
 * sd_internalSetImageWithURL an operation key and a setter for the slot.
 */
#include "UIButton+WebCache.h"

#include <string>

void sd_setImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state)
{
    sd_setImageWithURL(button, url, state, nullptr, nullptr);
}

void sd_setImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state, std::shared_ptr<UIImage> placeholder)
{
    sd_setImageWithURL(button, url, state, std::move(placeholder), nullptr);
}

void sd_setImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state, std::shared_ptr<UIImage> placeholder,
    SDExternalCompletionBlock completed)
{
    // The state is part of the key, so loads for different states do not cancel each other: a
    // state of value 0 gives "UIButtonImageOperation0". The cast in the setter holds because the
    // view passed on is this button.
    sd_internalSetImageWithURL(button, url, placeholder, "UIButtonImageOperation" + std::to_string(state),
        [state](UIView& view, const std::shared_ptr<UIImage>& image) { static_cast<UIButton&>(view).setImage(image, state); },
        std::move(completed));
}

void sd_setBackgroundImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state)
{
    sd_setBackgroundImageWithURL(button, url, state, nullptr, nullptr);
}

void sd_setBackgroundImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state, std::shared_ptr<UIImage> placeholder)
{
    sd_setBackgroundImageWithURL(button, url, state, std::move(placeholder), nullptr);
}

void sd_setBackgroundImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state, std::shared_ptr<UIImage> placeholder,
    SDExternalCompletionBlock completed)
{
    // The prefix differs from the one for the plain image, so both slots can load at once for the
    // same state.
    sd_internalSetImageWithURL(button, url, placeholder, "UIButtonBackgroundImageOperation" + std::to_string(state),
        [state](UIView& view, const std::shared_ptr<UIImage>& image) { static_cast<UIButton&>(view).setBackgroundImage(image, state); },
        std::move(completed));
}
