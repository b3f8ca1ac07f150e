#pragma once

#include "graphics/UIColor.h"
#include "graphics/UIImage.h"

#include <memory>

// Blurred, tinted and saturated copies of an image, at the screen's scale.
std::shared_ptr<UIImage> applyLightEffect(const UIImage& image);
std::shared_ptr<UIImage> applyExtraLightEffect(const UIImage& image);
std::shared_ptr<UIImage> applyDarkEffect(const UIImage& image);
// A light blur under the colour at alpha 0.6.
std::shared_ptr<UIImage> applyTintEffectWithColor(const UIImage& image, const std::shared_ptr<UIColor>& tintColor);
// The image, then its blurred and saturation-changed copy (inside the mask's shape, when one
// is given), then the tint over all. nullptr, with a console message, for an image smaller
// than one point or an image or mask without a bitmap.
std::shared_ptr<UIImage> applyBlurWithRadius(const UIImage& image, CGFloat blurRadius, const std::shared_ptr<UIColor>& tintColor,
    CGFloat saturationDeltaFactor, const std::shared_ptr<UIImage>& maskImage);
// The side of the box that three box blurs take to approximate a Gaussian of the radius.
std::uint32_t applyBlurBoxSize(CGFloat blurRadius, CGFloat screenScale);
// One box blur of blur × 100 pixels (50 outside 0...1); nullptr for fractions below 0.02,
// whose box would be empty.
std::shared_ptr<UIImage> applyBlurOnImage(const std::shared_ptr<UIImage>& image, CGFloat blur);
