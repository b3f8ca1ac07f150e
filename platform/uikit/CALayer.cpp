#include "CALayer.h"

#include "CALayerDelegate.h"
#include "MainThread.h"
#include "graphics/CGColorSpace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

struct Decomposed {
    CGFloat scaleX, scaleY, rotation, translateX, translateY;
};

Decomposed decompose(const CATransform3D& t)
{
    return { std::hypot(t.m11, t.m12), std::hypot(t.m21, t.m22), std::atan2(t.m12, t.m11), t.m41, t.m42 };
}

CATransform3D compose(const Decomposed& d)
{
    CATransform3D t = CATransform3DConcat(CATransform3DMakeScale(d.scaleX, d.scaleY, 1), CATransform3DMakeRotation(d.rotation, 0, 0, 1));
    return CATransform3DConcat(t, CATransform3DMakeTranslation(d.translateX, d.translateY, 0));
}

// Colours are immutable, so every layer can share the default shadow colour.
const CGColorRef& opaqueBlack()
{
    static const std::array<CGFloat, 2> components { 0, 1 };
    static const CGColorRef* black = new CGColorRef(CGColorCreate(CGColorSpaceCreateDeviceGray(), components));
    return *black;
}

} // namespace

CALayer::CALayer()
    : m_shadowColor(opaqueBlack())
{
}

CALayer::~CALayer()
{
    for (auto& record : m_animations) {
        RunLoop::main().cancel(record.startTimer);
        RunLoop::main().cancel(record.endTimer);
    }
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

// --- Geometry ---

void CALayer::setBounds(const CGRect& bounds)
{
    CAValue old = m_bounds;
    m_bounds = bounds;
    didChangeValueForKey("bounds", old);
}

void CALayer::setPosition(const CGPoint& position)
{
    CAValue old = m_position;
    m_position = position;
    didChangeValueForKey("position", old);
}

void CALayer::setAnchorPoint(const CGPoint& anchorPoint)
{
    CAValue old = m_anchorPoint;
    m_anchorPoint = anchorPoint;
    didChangeValueForKey("anchorPoint", old);
}

void CALayer::setZPosition(CGFloat zPosition)
{
    CAValue old = m_zPosition;
    m_zPosition = zPosition;
    didChangeValueForKey("zPosition", old);
}

void CALayer::setTransform(const CATransform3D& transform)
{
    CAValue old = m_transform;
    m_transform = transform;
    didChangeValueForKey("transform", old);
}

CGPoint CALayer::convertPointToSuperlayer(CGPoint point) const
{
    CGFloat x = point.x - (m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width);
    CGFloat y = point.y - (m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height);
    const CATransform3D& t = m_transform;
    CGFloat w = x * t.m14 + y * t.m24 + t.m44;
    if (w == 0)
        w = 1;
    return { m_position.x + (x * t.m11 + y * t.m21 + t.m41) / w, m_position.y + (x * t.m12 + y * t.m22 + t.m42) / w };
}

CGPoint CALayer::convertPointFromSuperlayer(CGPoint point) const
{
    // Inverse of the transform's 2D part; a degenerate transform maps everything to the anchor.
    const CATransform3D& t = m_transform;
    CGFloat x = point.x - m_position.x - t.m41;
    CGFloat y = point.y - m_position.y - t.m42;
    CGFloat determinant = t.m11 * t.m22 - t.m12 * t.m21;
    CGFloat localX = 0, localY = 0;
    if (determinant != 0) {
        localX = (x * t.m22 - y * t.m21) / determinant;
        localY = (y * t.m11 - x * t.m12) / determinant;
    }
    return { localX + m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width,
        localY + m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height };
}

CGRect CALayer::frame() const
{
    if (CATransform3DIsIdentity(m_transform))
        return CGRectMake(m_position.x - m_anchorPoint.x * m_bounds.size.width, m_position.y - m_anchorPoint.y * m_bounds.size.height,
            m_bounds.size.width, m_bounds.size.height);
    const CGRect& b = m_bounds;
    std::array<CGPoint, 4> corners { convertPointToSuperlayer({ b.minX(), b.minY() }), convertPointToSuperlayer({ b.maxX(), b.minY() }),
        convertPointToSuperlayer({ b.minX(), b.maxY() }), convertPointToSuperlayer({ b.maxX(), b.maxY() }) };
    CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

void CALayer::setFrame(const CGRect& frame)
{
    CGRect standard = CGRectStandardize(frame);
    CGSize size = standard.size;
    if (!CATransform3DIsIdentity(m_transform)) {
        // Keep the transform: the bounds take the size that the transform scales to the frame.
        Decomposed d = decompose(m_transform);
        if (d.scaleX != 0)
            size.width /= d.scaleX;
        if (d.scaleY != 0)
            size.height /= d.scaleY;
    }
    setBounds(CGRectMake(m_bounds.origin.x, m_bounds.origin.y, size.width, size.height));
    if (CATransform3DIsIdentity(m_transform))
        setPosition({ standard.origin.x + m_anchorPoint.x * size.width, standard.origin.y + m_anchorPoint.y * size.height });
    else
        setPosition({ standard.midX(), standard.midY() });
}

// --- Look ---

void CALayer::setHidden(bool hidden)
{
    CAValue old = m_hidden ? 1.0 : 0.0;
    m_hidden = hidden;
    didChangeValueForKey("hidden", old);
}

void CALayer::setOpacity(CGFloat opacity)
{
    CAValue old = m_opacity;
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    didChangeValueForKey("opacity", old);
}

void CALayer::setMasksToBounds(bool masks)
{
    CAValue old = m_masksToBounds ? 1.0 : 0.0;
    m_masksToBounds = masks;
    didChangeValueForKey("masksToBounds", old);
}

void CALayer::setCornerRadius(CGFloat radius)
{
    CAValue old = m_cornerRadius;
    m_cornerRadius = radius;
    didChangeValueForKey("cornerRadius", old);
}

void CALayer::setBorderWidth(CGFloat width)
{
    CAValue old = m_borderWidth;
    m_borderWidth = width;
    didChangeValueForKey("borderWidth", old);
}

void CALayer::setBorderColor(CGColorRef color)
{
    CAValue old = m_borderColor;
    m_borderColor = std::move(color);
    didChangeValueForKey("borderColor", old);
}

void CALayer::setBackgroundColor(CGColorRef color)
{
    CAValue old = m_backgroundColor;
    m_backgroundColor = std::move(color);
    didChangeValueForKey("backgroundColor", old);
}

void CALayer::setShadowColor(CGColorRef color)
{
    CAValue old = m_shadowColor;
    m_shadowColor = std::move(color);
    didChangeValueForKey("shadowColor", old);
}

void CALayer::setShadowOpacity(CGFloat opacity)
{
    CAValue old = m_shadowOpacity;
    m_shadowOpacity = std::clamp(opacity, 0.0, 1.0);
    didChangeValueForKey("shadowOpacity", old);
}

void CALayer::setShadowOffset(const CGSize& offset)
{
    CAValue old = m_shadowOffset;
    m_shadowOffset = offset;
    didChangeValueForKey("shadowOffset", old);
}

void CALayer::setShadowRadius(CGFloat radius)
{
    CAValue old = m_shadowRadius;
    m_shadowRadius = radius;
    didChangeValueForKey("shadowRadius", old);
}

void CALayer::setContents(CGImageRef contents)
{
    m_contents = std::move(contents);
    didChangeValueForKey("contents", {});
}

void CALayer::setContentsGravity(std::string gravity)
{
    m_contentsGravity = std::move(gravity);
    didChangeValueForKey("contentsGravity", {});
}

void CALayer::setContentsScale(CGFloat scale)
{
    m_contentsScale = scale;
    didChangeValueForKey("contentsScale", {});
}

void CALayer::setAllowsGroupOpacity(bool allows)
{
    m_allowsGroupOpacity = allows;
}

void CALayer::didChangeValueForKey(const std::string& key, const CAValue& oldValue)
{
    if (m_delegate)
        m_delegate->layerDidChangeValueForKey(*this, key, oldValue);
}

// --- Tree ---

void CALayer::detachSublayer(CALayer* layer)
{
    auto it = std::find_if(m_sublayers.begin(), m_sublayers.end(), [layer](const auto& sublayer) { return sublayer.get() == layer; });
    if (it != m_sublayers.end())
        m_sublayers.erase(it);
    layer->m_superlayer = nullptr;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer)
{
    insertSublayer(layer, std::numeric_limits<std::size_t>::max());
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index)
{
    assertMainThread();
    if (!layer || layer.get() == this)
        return;
    auto keep = layer;
    if (layer->m_superlayer)
        layer->m_superlayer->detachSublayer(layer.get());
    if (m_mask == layer)
        m_mask.reset();
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->m_superlayer = this;
}

void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    if (!layer || layer.get() == sibling)
        return;
    auto keep = layer;
    if (layer->m_superlayer == this)
        detachSublayer(layer.get());
    auto it = std::find_if(m_sublayers.begin(), m_sublayers.end(), [sibling](const auto& sublayer) { return sublayer.get() == sibling; });
    insertSublayer(layer, it == m_sublayers.end() ? 0 : static_cast<std::size_t>(it - m_sublayers.begin()));
}

void CALayer::insertSublayerAbove(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    if (!layer || layer.get() == sibling)
        return;
    auto keep = layer;
    if (layer->m_superlayer == this)
        detachSublayer(layer.get());
    auto it = std::find_if(m_sublayers.begin(), m_sublayers.end(), [sibling](const auto& sublayer) { return sublayer.get() == sibling; });
    insertSublayer(layer, it == m_sublayers.end() ? m_sublayers.size() : static_cast<std::size_t>(it - m_sublayers.begin()) + 1);
}

void CALayer::removeFromSuperlayer()
{
    assertMainThread();
    if (!m_superlayer)
        return;
    auto keep = weak_from_this().lock();
    m_superlayer->detachSublayer(this);
}

void CALayer::setMask(std::shared_ptr<CALayer> mask)
{
    if (mask && mask->m_superlayer)
        mask->removeFromSuperlayer();
    m_mask = std::move(mask);
    didChangeValueForKey("mask", {});
}

// --- Animations ---

void CALayer::addAnimation(std::shared_ptr<CAAnimation> animation, const std::string& key, bool blocksInteraction)
{
    assertMainThread();
    if (!animation)
        return;
    if (!key.empty())
        removeAnimationForKey(key);
    double now = CACurrentMediaTime();
    double begin = animation->beginTime() > 0 ? animation->beginTime() : now;
    AnimationRecord record { m_nextAnimationId++, key, animation, begin, blocksInteraction, false, 0, 0 };
    // A layer that nobody owns through a shared pointer keeps its animations but never ends them.
    std::weak_ptr<CALayer> weakSelf = std::static_pointer_cast<CALayer>(weak_from_this().lock());
    std::uint64_t id = record.id;
    if (animation->delegate())
        record.startTimer = RunLoop::main().schedule(std::max(0.0, begin - now), [weakSelf, id] {
            if (auto self = weakSelf.lock())
                self->animationStarted(id);
        });
    double active = animation->activeDuration();
    if (std::isfinite(active))
        record.endTimer = RunLoop::main().schedule(std::max(0.0, begin + active - now), [weakSelf, id] {
            if (auto self = weakSelf.lock())
                self->animationEnded(id);
        });
    m_animations.push_back(std::move(record));
}

void CALayer::animationStarted(std::uint64_t id)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [id](const auto& record) { return record.id == id; });
    if (it == m_animations.end())
        return;
    it->startTimer = 0;
    auto animation = it->animation;
    if (auto delegate = animation->delegate())
        delegate->animationDidStart(*animation);
}

void CALayer::animationEnded(std::uint64_t id)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [id](const auto& record) { return record.id == id; });
    if (it == m_animations.end())
        return;
    it->endTimer = 0;
    if (it->startTimer) {
        RunLoop::main().cancel(it->startTimer);
        animationStarted(id);
        it = std::find_if(m_animations.begin(), m_animations.end(), [id](const auto& record) { return record.id == id; });
        if (it == m_animations.end())
            return;
    }
    it->finished = true;
    it->blocksInteraction = false;
    AnimationRecord record = *it;
    if (record.animation->isRemovedOnCompletion())
        m_animations.erase(it);
    if (auto delegate = record.animation->delegate())
        delegate->animationDidStop(*record.animation, true);
}

void CALayer::stopRecord(AnimationRecord record, bool finished)
{
    RunLoop::main().cancel(record.startTimer);
    RunLoop::main().cancel(record.endTimer);
    if (record.finished)
        return;
    if (auto delegate = record.animation->delegate())
        delegate->animationDidStop(*record.animation, finished);
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const
{
    for (const auto& record : m_animations)
        if (!key.empty() && record.key == key)
            return record.animation;
    return nullptr;
}

void CALayer::removeAnimationForKey(const std::string& key)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [&key](const auto& record) { return record.key == key; });
    if (it == m_animations.end())
        return;
    AnimationRecord record = *it;
    m_animations.erase(it);
    stopRecord(std::move(record), false);
}

void CALayer::removeAllAnimations()
{
    auto records = std::move(m_animations);
    m_animations.clear();
    for (auto& record : records)
        stopRecord(std::move(record), false);
}

std::vector<std::string> CALayer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& record : m_animations)
        if (!record.key.empty())
            keys.push_back(record.key);
    return keys;
}

bool CALayer::hasInteractionBlockingAnimation() const
{
    return std::any_of(m_animations.begin(), m_animations.end(), [](const auto& record) { return record.blocksInteraction; });
}

double CALayer::beginTimeOfAnimation(const CAAnimation& animation) const
{
    for (const auto& record : m_animations)
        if (record.animation.get() == &animation)
            return record.begin;
    return 0;
}

std::shared_ptr<CALayer> CALayer::presentationLayer() const
{
    auto presentation = makeDetachedCopy();
    double now = CACurrentMediaTime();
    for (const auto& record : m_animations)
        record.animation->applyTo(*presentation, now - record.begin);
    return presentation;
}

CAValue CALayer::presentationValueForKeyPath(const std::string& keyPath) const
{
    if (m_animations.empty())
        return valueForKeyPath(keyPath);
    return presentationLayer()->valueForKeyPath(keyPath);
}

std::shared_ptr<CALayer> CALayer::makeDetachedCopy() const
{
    auto copy = std::make_shared<CALayer>();
    copyPropertiesTo(*copy);
    return copy;
}

void CALayer::copyPropertiesTo(CALayer& other) const
{
    other.m_bounds = m_bounds;
    other.m_position = m_position;
    other.m_anchorPoint = m_anchorPoint;
    other.m_zPosition = m_zPosition;
    other.m_transform = m_transform;
    other.m_hidden = m_hidden;
    other.m_opacity = m_opacity;
    other.m_masksToBounds = m_masksToBounds;
    other.m_cornerRadius = m_cornerRadius;
    other.m_borderWidth = m_borderWidth;
    other.m_borderColor = m_borderColor;
    other.m_backgroundColor = m_backgroundColor;
    other.m_shadowColor = m_shadowColor;
    other.m_shadowOpacity = m_shadowOpacity;
    other.m_shadowOffset = m_shadowOffset;
    other.m_shadowRadius = m_shadowRadius;
    other.m_contents = m_contents;
    other.m_contentsGravity = m_contentsGravity;
    other.m_contentsScale = m_contentsScale;
    other.m_allowsGroupOpacity = m_allowsGroupOpacity;
    other.m_name = m_name;
    other.m_mask = m_mask;
}

// --- Key paths ---

CAValue CALayer::valueForKeyPath(const std::string& keyPath) const
{
    if (keyPath == "bounds")
        return m_bounds;
    if (keyPath == "bounds.origin")
        return m_bounds.origin;
    if (keyPath == "bounds.origin.x")
        return m_bounds.origin.x;
    if (keyPath == "bounds.origin.y")
        return m_bounds.origin.y;
    if (keyPath == "bounds.size")
        return m_bounds.size;
    if (keyPath == "bounds.size.width")
        return m_bounds.size.width;
    if (keyPath == "bounds.size.height")
        return m_bounds.size.height;
    if (keyPath == "position")
        return m_position;
    if (keyPath == "position.x")
        return m_position.x;
    if (keyPath == "position.y")
        return m_position.y;
    if (keyPath == "anchorPoint")
        return m_anchorPoint;
    if (keyPath == "zPosition")
        return m_zPosition;
    if (keyPath == "transform")
        return m_transform;
    if (keyPath.rfind("transform.", 0) == 0) {
        Decomposed d = decompose(m_transform);
        if (keyPath == "transform.scale" || keyPath == "transform.scale.x")
            return d.scaleX;
        if (keyPath == "transform.scale.y")
            return d.scaleY;
        if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z")
            return d.rotation;
        if (keyPath == "transform.translation")
            return CGSize { d.translateX, d.translateY };
        if (keyPath == "transform.translation.x")
            return d.translateX;
        if (keyPath == "transform.translation.y")
            return d.translateY;
        return {};
    }
    if (keyPath == "opacity")
        return m_opacity;
    if (keyPath == "hidden")
        return m_hidden ? 1.0 : 0.0;
    if (keyPath == "masksToBounds")
        return m_masksToBounds ? 1.0 : 0.0;
    if (keyPath == "cornerRadius")
        return m_cornerRadius;
    if (keyPath == "borderWidth")
        return m_borderWidth;
    if (keyPath == "borderColor")
        return m_borderColor;
    if (keyPath == "backgroundColor")
        return m_backgroundColor;
    if (keyPath == "shadowColor")
        return m_shadowColor;
    if (keyPath == "shadowOpacity")
        return m_shadowOpacity;
    if (keyPath == "shadowOffset")
        return m_shadowOffset;
    if (keyPath == "shadowRadius")
        return m_shadowRadius;
    return {};
}

void CALayer::setValueForKeyPath(const std::string& keyPath, const CAValue& value)
{
    if (keyPath == "bounds" && value.holds<CGRect>())
        setBounds(value.as<CGRect>());
    else if (keyPath == "bounds.origin" && value.holds<CGPoint>())
        setBounds({ value.as<CGPoint>(), m_bounds.size });
    else if (keyPath == "bounds.origin.x" && value.holds<double>())
        setBounds(CGRectMake(value.number(), m_bounds.origin.y, m_bounds.size.width, m_bounds.size.height));
    else if (keyPath == "bounds.origin.y" && value.holds<double>())
        setBounds(CGRectMake(m_bounds.origin.x, value.number(), m_bounds.size.width, m_bounds.size.height));
    else if (keyPath == "bounds.size" && value.holds<CGSize>())
        setBounds({ m_bounds.origin, value.as<CGSize>() });
    else if (keyPath == "bounds.size.width" && value.holds<double>())
        setBounds(CGRectMake(m_bounds.origin.x, m_bounds.origin.y, value.number(), m_bounds.size.height));
    else if (keyPath == "bounds.size.height" && value.holds<double>())
        setBounds(CGRectMake(m_bounds.origin.x, m_bounds.origin.y, m_bounds.size.width, value.number()));
    else if (keyPath == "position" && value.holds<CGPoint>())
        setPosition(value.as<CGPoint>());
    else if (keyPath == "position.x" && value.holds<double>())
        setPosition({ value.number(), m_position.y });
    else if (keyPath == "position.y" && value.holds<double>())
        setPosition({ m_position.x, value.number() });
    else if (keyPath == "anchorPoint" && value.holds<CGPoint>())
        setAnchorPoint(value.as<CGPoint>());
    else if (keyPath == "zPosition" && value.holds<double>())
        setZPosition(value.number());
    else if (keyPath == "transform" && value.holds<CATransform3D>())
        setTransform(value.as<CATransform3D>());
    else if (keyPath.rfind("transform.", 0) == 0) {
        Decomposed d = decompose(m_transform);
        if (keyPath == "transform.scale" && value.holds<double>())
            d.scaleX = d.scaleY = value.number();
        else if (keyPath == "transform.scale.x" && value.holds<double>())
            d.scaleX = value.number();
        else if (keyPath == "transform.scale.y" && value.holds<double>())
            d.scaleY = value.number();
        else if ((keyPath == "transform.rotation" || keyPath == "transform.rotation.z") && value.holds<double>())
            d.rotation = value.number();
        else if (keyPath == "transform.translation" && value.holds<CGSize>()) {
            d.translateX = value.as<CGSize>().width;
            d.translateY = value.as<CGSize>().height;
        } else if (keyPath == "transform.translation.x" && value.holds<double>())
            d.translateX = value.number();
        else if (keyPath == "transform.translation.y" && value.holds<double>())
            d.translateY = value.number();
        else
            return;
        setTransform(compose(d));
    } else if (keyPath == "opacity" && value.holds<double>())
        setOpacity(value.number());
    else if (keyPath == "hidden" && value.holds<double>())
        setHidden(value.number() != 0);
    else if (keyPath == "masksToBounds" && value.holds<double>())
        setMasksToBounds(value.number() != 0);
    else if (keyPath == "cornerRadius" && value.holds<double>())
        setCornerRadius(value.number());
    else if (keyPath == "borderWidth" && value.holds<double>())
        setBorderWidth(value.number());
    else if (keyPath == "borderColor" && (value.holds<CGColorRef>() || value.isEmpty()))
        setBorderColor(value.as<CGColorRef>());
    else if (keyPath == "backgroundColor" && (value.holds<CGColorRef>() || value.isEmpty()))
        setBackgroundColor(value.as<CGColorRef>());
    else if (keyPath == "shadowColor" && (value.holds<CGColorRef>() || value.isEmpty()))
        setShadowColor(value.as<CGColorRef>());
    else if (keyPath == "shadowOpacity" && value.holds<double>())
        setShadowOpacity(value.number());
    else if (keyPath == "shadowOffset" && value.holds<CGSize>())
        setShadowOffset(value.as<CGSize>());
    else if (keyPath == "shadowRadius" && value.holds<double>())
        setShadowRadius(value.number());
}
