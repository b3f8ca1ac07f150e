#pragma once

#include "uikit/UIView.h"

#include <memory>

class UIImage;

// The dimming behind a full-screen window's content: black at alpha 0.5, or a picture, or a
// vignette darkening towards the edges.
class TKFullScreenWindowBackground : public UIView {
public:
    static std::shared_ptr<TKFullScreenWindowBackground> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<TKFullScreenWindowBackground>(frame);
    }
    explicit TKFullScreenWindowBackground(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIImage>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<UIImage> image);
    bool vignetteBackground() const { return m_vignetteBackground; }
    void setVignetteBackground(bool vignette);

    void drawRect(CGContext& context, const CGRect& rect) override;
    // A new size redraws the picture or the vignette.
    void layerDidChangeValueForKey(CALayer& layer, const std::string& key, const CAValue& oldValue) override;

private:
    std::shared_ptr<UIImage> m_backgroundImage;
    bool m_vignetteBackground { false };
};
