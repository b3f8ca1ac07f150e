#pragma once

#include "UIView.h"
#include "dispatch/RunLoop.h"

#include <memory>
#include <vector>

class UIImage;

// Shows an image through its layer's contents, placed by the content mode. Frame animations
// (animationImages, or an animated image's frames) step on the run loop's clock.
class UIImageView : public UIView {
public:
    static std::shared_ptr<UIImageView> make(const CGRect& frame = CGRectZero) { return std::make_shared<UIImageView>(frame); }
    static std::shared_ptr<UIImageView> initWithImage(std::shared_ptr<UIImage> image);
    explicit UIImageView(const CGRect& frame = CGRectZero);
    ~UIImageView() override;

    const std::shared_ptr<UIImage>& image() const { return m_image; }
    // An animated image plays at once, for ever.
    void setImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<UIImage> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images);
    // 0 means one thirtieth of a second per image.
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double duration) { m_animationDuration = duration; }
    // 0 means for ever.
    long animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(long count) { m_animationRepeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // The image on screen now: the current animation frame, else the (highlighted) image.
    std::shared_ptr<UIImage> displayedImage() const;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void setContentMode(UIViewContentMode mode) override;

private:
    const std::vector<std::shared_ptr<UIImage>>& frames() const;
    double frameDuration() const;
    void showFrame();
    void updateContents();
    void scheduleNextFrame();

    std::shared_ptr<UIImage> m_image;
    std::shared_ptr<UIImage> m_highlightedImage;
    bool m_highlighted { false };
    std::vector<std::shared_ptr<UIImage>> m_animationImages;
    double m_animationDuration { 0 };
    long m_animationRepeatCount { 0 };
    bool m_animating { false };
    std::size_t m_frameIndex { 0 };
    long m_cyclesDone { 0 };
    RunLoop::TimerId m_timer { 0 };
};
