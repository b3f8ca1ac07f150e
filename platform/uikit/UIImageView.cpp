/*
 * Picks one image out of the current animation frame, the highlighted image and the plain image,
 * and hands it to the layer in updateContents, where changes to these inputs end up. An animation
 * is a chain of single timers: startAnimating shows frame 0 and schedules, and showFrame advances,
 * redraws and schedules again. The frames come from m_animationImages when it has entries,
 * otherwise from the image itself. A nonzero m_timer means a step is pending.
 */
#include "UIImageView.h"

#include "SetIfChanged.h"
#include "graphics/UIImage.h"

namespace {

const std::string& gravityForContentMode(UIViewContentMode mode)
{
    switch (mode) {
    case UIViewContentMode::ScaleAspectFit:
        return kCAGravityResizeAspect;
    case UIViewContentMode::ScaleAspectFill:
        return kCAGravityResizeAspectFill;
    case UIViewContentMode::ScaleToFill:
    case UIViewContentMode::Redraw:
        return kCAGravityResize;
    default:
        return kCAGravityCenter;
    }
}

} // namespace

std::shared_ptr<UIImageView> UIImageView::initWithImage(std::shared_ptr<UIImage> image)
{
    auto view = std::make_shared<UIImageView>();
    if (image)
        view->setFrame({ CGPointZero, image->size() });
    view->setImage(std::move(image));
    return view;
}

UIImageView::UIImageView(const CGRect& frame)
    : UIView(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

UIImageView::~UIImageView()
{
    // Drops a step that is still pending, as nothing would be left to show it.
    if (m_timer)
        RunLoop::main().cancel(m_timer);
}

void UIImageView::setImage(std::shared_ptr<UIImage> image)
{
    // Setting the same image again returns here, so a running animation isn't restarted.
    if (m_image == image)
        return;
    // Has to be read before m_image is replaced; it tells whether the old image may have been the
    // one playing.
    bool wasAnimatedImage = m_image && !m_image->images().empty();
    m_image = std::move(image);
    invalidateIntrinsicContentSize();
    if (m_image && !m_image->images().empty() && m_animationImages.empty()) {
        m_animating = false;
        startAnimating();
    } else if (wasAnimatedImage && m_animationImages.empty()) {
        stopAnimating();
    }
    updateContents();
}

void UIImageView::setHighlightedImage(std::shared_ptr<UIImage> image)
{
    if (setIfChanged(m_highlightedImage, std::move(image)))
        updateContents();
}

void UIImageView::setHighlighted(bool highlighted)
{
    if (setIfChanged(m_highlighted, highlighted))
        updateContents();
}

void UIImageView::setAnimationImages(std::vector<std::shared_ptr<UIImage>> images)
{
    m_animationImages = std::move(images);
    if (m_animationImages.empty() && m_animating)
        stopAnimating();
}

const std::vector<std::shared_ptr<UIImage>>& UIImageView::frames() const
{
    // Explicit animation images win over an animated image's own frames. With neither, the empty
    // member is returned, so the reference stays valid without an image.
    if (!m_animationImages.empty() || !m_image)
        return m_animationImages;
    return m_image->images();
}

double UIImageView::frameDuration() const
{
    const auto& images = frames();
    if (images.empty())
        return 0;
    double total = !m_animationImages.empty() ? m_animationDuration : m_image->duration();
    // With no duration set, 15 images get 15 / 30 = 0.5 seconds in total, or 1/30 each. A duration
    // of 3 seconds would give each of them 0.2.
    if (total <= 0)
        total = static_cast<double>(images.size()) / 30.0;
    return total / static_cast<double>(images.size());
}

void UIImageView::startAnimating()
{
    if (m_animating || frames().empty())
        return;
    m_animating = true;
    m_frameIndex = 0;
    m_cyclesDone = 0;
    // Shows frame 0 at once; the timer scheduled next brings frame 1.
    updateContents();
    scheduleNextFrame();
}

void UIImageView::stopAnimating()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
    // Cleared before updateContents, so that displayedImage falls back to the still image.
    m_animating = false;
    m_frameIndex = 0;
    updateContents();
}

void UIImageView::scheduleNextFrame()
{
    // The timer holds the view weakly, so a running animation doesn't keep it alive.
    std::weak_ptr<UIImageView> weakSelf = std::static_pointer_cast<UIImageView>(weak_from_this().lock());
    if (weakSelf.expired()) {
        // Not owned yet: the first frame shows, the rest follow once the view is shared.
        m_animating = false;
        return;
    }
    m_timer = RunLoop::main().schedule(frameDuration(), [weakSelf] {
        if (auto self = weakSelf.lock()) {
            // This timer has fired, so its id is forgotten before showFrame, which may stop the
            // animation or store a new id.
            self->m_timer = 0;
            self->showFrame();
        }
    });
}

void UIImageView::showFrame()
{
    const auto& images = frames();
    if (!m_animating || images.empty())
        return;
    // With 3 images and a repeat count of 2, the index goes 0, 1, 2 and wraps to 0 with one cycle
    // done; the second wrap reaches 2 and stops. An animated image's own frames use a count of 0
    // and loop on.
    if (++m_frameIndex >= images.size()) {
        m_frameIndex = 0;
        ++m_cyclesDone;
        long repeats = !m_animationImages.empty() ? m_animationRepeatCount : 0;
        if (repeats > 0 && m_cyclesDone >= repeats) {
            stopAnimating();
            return;
        }
    }
    updateContents();
    scheduleNextFrame();
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const
{
    // An animation hides the highlighted image while it runs.
    if (m_animating && !frames().empty())
        return frames()[m_frameIndex];
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

void UIImageView::updateContents()
{
    auto image = displayedImage();
    layer()->setContents(image ? image->CGImage() : nullptr);
    layer()->setContentsScale(image ? image->scale() : 1);
    layer()->setContentsGravity(gravityForContentMode(contentMode()));
    setNeedsDisplay();
}

CGSize UIImageView::sizeThatFits(CGSize) const
{
    // The size follows the plain image, or the first animation image without one; highlighting
    // doesn't change it.
    auto image = m_image ? m_image : (m_animationImages.empty() ? nullptr : m_animationImages.front());
    return image ? image->size() : CGSizeZero;
}

CGSize UIImageView::intrinsicContentSize() const
{
    auto image = m_image ? m_image : (m_animationImages.empty() ? nullptr : m_animationImages.front());
    if (!image)
        return { UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric };
    return image->size();
}

void UIImageView::setContentMode(UIViewContentMode mode)
{
    UIView::setContentMode(mode);
    // The gravity is otherwise refreshed only in updateContents, so a new mode is applied here
    // without setting the contents again.
    layer()->setContentsGravity(gravityForContentMode(mode));
}
