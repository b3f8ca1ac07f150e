#pragma once

#include "UIView+WebCache.h"

#include "uikit/UIButton.h"
#include "uikit/UIControlState.h"

// Images by URL on a button, per state: the image and the background image each have a load
// of their own for every state; see sd_internalSetImageWithURL.
void sd_setImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state);
void sd_setImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state, std::shared_ptr<UIImage> placeholder);
void sd_setImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state, std::shared_ptr<UIImage> placeholder,
    SDExternalCompletionBlock completed);
void sd_setBackgroundImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state);
void sd_setBackgroundImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state, std::shared_ptr<UIImage> placeholder);
void sd_setBackgroundImageWithURL(UIButton& button, const std::optional<NSURL>& url, UIControlState state, std::shared_ptr<UIImage> placeholder,
    SDExternalCompletionBlock completed);
