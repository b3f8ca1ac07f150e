#pragma once

#include "CAAnimation.h"
#include "CATransform3D.h"
#include "CAValue.h"
#include "dispatch/RunLoop.h"
#include "graphics/CGColor.h"
#include "graphics/CGGeometry.h"
#include "graphics/CGImage.h"
#include "runtime/NSObject.h"

#include <memory>
#include <string>
#include <vector>

class CALayerDelegate;

inline const std::string kCAGravityResize = "resize";
inline const std::string kCAGravityResizeAspect = "resizeAspect";
inline const std::string kCAGravityResizeAspectFill = "resizeAspectFill";
inline const std::string kCAGravityCenter = "center";

// A retained layer: geometry, look, sublayers and running animations. The model values are
// what was last set; presentationLayer() shows what the animations make of them at the
// current instant of the run loop's clock. A view's layer holds the view's geometry.
class CALayer : public NSObject {
public:
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }
    CALayer();
    ~CALayer() override;

    // --- Geometry ---
    const CGRect& bounds() const { return m_bounds; }
    void setBounds(const CGRect& bounds);
    // The anchor point's place in the superlayer's coordinates.
    const CGPoint& position() const { return m_position; }
    void setPosition(const CGPoint& position);
    // Unit coordinates of the bounds; (0.5, 0.5) by default.
    const CGPoint& anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const CGPoint& anchorPoint);
    CGFloat zPosition() const { return m_zPosition; }
    void setZPosition(CGFloat zPosition);
    const CATransform3D& transform() const { return m_transform; }
    void setTransform(const CATransform3D& transform);
    CGAffineTransform affineTransform() const { return CATransform3DGetAffineTransform(m_transform); }
    void setAffineTransform(const CGAffineTransform& transform) { setTransform(CATransform3DMakeAffineTransform(transform)); }
    // The bounding box of the transformed bounds in the superlayer's coordinates.
    CGRect frame() const;
    void setFrame(const CGRect& frame);

    // Maps a point of this layer's bounds space to the superlayer's, and back.
    CGPoint convertPointToSuperlayer(CGPoint point) const;
    CGPoint convertPointFromSuperlayer(CGPoint point) const;

    // --- Look ---
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    CGFloat opacity() const { return m_opacity; }
    void setOpacity(CGFloat opacity);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    CGFloat cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(CGFloat radius);
    CGFloat borderWidth() const { return m_borderWidth; }
    void setBorderWidth(CGFloat width);
    const CGColorRef& borderColor() const { return m_borderColor; }
    void setBorderColor(CGColorRef color);
    const CGColorRef& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(CGColorRef color);
    const CGColorRef& shadowColor() const { return m_shadowColor; }
    void setShadowColor(CGColorRef color);
    CGFloat shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(CGFloat opacity);
    const CGSize& shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const CGSize& offset);
    CGFloat shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(CGFloat radius);
    const CGImageRef& contents() const { return m_contents; }
    void setContents(CGImageRef contents);
    const std::string& contentsGravity() const { return m_contentsGravity; }
    void setContentsGravity(std::string gravity);
    CGFloat contentsScale() const { return m_contentsScale; }
    void setContentsScale(CGFloat scale);
    bool allowsGroupOpacity() const { return m_allowsGroupOpacity; }
    void setAllowsGroupOpacity(bool allows);
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // --- Tree ---
    CALayer* superlayer() const { return m_superlayer; }
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return m_sublayers; }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    // Indexes past the end append.
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const CALayer* sibling);
    void insertSublayerAbove(const std::shared_ptr<CALayer>& layer, const CALayer* sibling);
    void removeFromSuperlayer();
    // Its alpha shapes what this layer shows.
    const std::shared_ptr<CALayer>& mask() const { return m_mask; }
    void setMask(std::shared_ptr<CALayer> mask);

    CALayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(CALayerDelegate* delegate) { m_delegate = delegate; }

    // --- Display ---
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }
    void clearNeedsDisplay() { m_needsDisplay = false; }

    // --- Animations ---
    // Replaces an animation of the same (non-empty) key, which stops unfinished. A beginTime
    // of 0 starts it now. blocksInteraction marks view animations that keep touches away.
    void addAnimation(std::shared_ptr<CAAnimation> animation, const std::string& key, bool blocksInteraction = false);
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !m_animations.empty(); }
    bool hasInteractionBlockingAnimation() const;
    // Absolute start of an attached animation, for callers that chain work after it.
    double beginTimeOfAnimation(const CAAnimation& animation) const;

    // A detached copy of the layer's properties with the running animations applied at the
    // current clock time.
    std::shared_ptr<CALayer> presentationLayer() const;
    CAValue presentationValueForKeyPath(const std::string& keyPath) const;

    // Animatable properties by key path: the base ones and their components ("position.y",
    // "bounds.size.width", "transform.scale", "transform.rotation.z" ...). Unknown paths read
    // empty and are ignored on write.
    virtual CAValue valueForKeyPath(const std::string& keyPath) const;
    virtual void setValueForKeyPath(const std::string& keyPath, const CAValue& value);

protected:
    // A new layer of the same class with the same properties, detached.
    virtual std::shared_ptr<CALayer> makeDetachedCopy() const;
    void copyPropertiesTo(CALayer& other) const;
    // Setters of animatable properties report the change to the delegate.
    void didChangeValueForKey(const std::string& key, const CAValue& oldValue);

private:
    struct AnimationRecord {
        std::uint64_t id;
        std::string key;
        std::shared_ptr<CAAnimation> animation;
        double begin;
        bool blocksInteraction;
        bool finished;
        RunLoop::TimerId startTimer;
        RunLoop::TimerId endTimer;
    };

    void detachSublayer(CALayer* layer);
    void animationStarted(std::uint64_t id);
    void animationEnded(std::uint64_t id);
    void stopRecord(AnimationRecord record, bool finished);

    CGRect m_bounds;
    CGPoint m_position;
    CGPoint m_anchorPoint { 0.5, 0.5 };
    CGFloat m_zPosition { 0 };
    CATransform3D m_transform;
    bool m_hidden { false };
    CGFloat m_opacity { 1 };
    bool m_masksToBounds { false };
    CGFloat m_cornerRadius { 0 };
    CGFloat m_borderWidth { 0 };
    CGColorRef m_borderColor;
    CGColorRef m_backgroundColor;
    CGColorRef m_shadowColor;
    CGFloat m_shadowOpacity { 0 };
    CGSize m_shadowOffset { 0, -3 };
    CGFloat m_shadowRadius { 3 };
    CGImageRef m_contents;
    std::string m_contentsGravity { kCAGravityResize };
    CGFloat m_contentsScale { 1 };
    bool m_allowsGroupOpacity { true };
    std::string m_name;
    bool m_needsDisplay { false };

    CALayer* m_superlayer { nullptr };
    std::vector<std::shared_ptr<CALayer>> m_sublayers;
    std::shared_ptr<CALayer> m_mask;
    CALayerDelegate* m_delegate { nullptr };

    std::vector<AnimationRecord> m_animations;
    std::uint64_t m_nextAnimationId { 1 };
};
