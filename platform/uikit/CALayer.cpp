/*
 * Implements the layer model: geometry and look properties, the sublayer tree, running animations
 * and access by key path. Property setters store the new value and then tell the delegate, and key
 * path writes go through those same setters. Animations do not change the model; they are kept as
 * records with run loop timers for start and end, and presentationLayer applies them to a detached
 * copy on request. Superlayers own their sublayers through shared pointers, while the way back up
 * is a raw pointer that has to be cleared whenever the link ends.
 */
#include "CALayer.h"

#include "CALayerDelegate.h"
#include "dispatch/MainThread.h"
#include "graphics/CGColorSpace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// The 2D parts of a transform, kept apart so that one can change without touching the others; the
// rotation is in radians.
struct Decomposed {
    CGFloat scaleX, scaleY, rotation, translateX, translateY;
};

// Takes the lengths of the first two rows as scales and the angle of the first row as rotation. A
// scale of 2 turned by 90 degrees has m11 = 0 and m12 = 2, which gives scaleX 2 and rotation pi/2.
Decomposed decompose(const CATransform3D& t)
{
    return { std::hypot(t.m11, t.m12), std::hypot(t.m21, t.m22), std::atan2(t.m12, t.m11), t.m41, t.m42 };
}

CATransform3D compose(const Decomposed& d)
{
    // The order matters: scale, then rotate, then translate, so the translation is itself neither
    // scaled nor turned. With scale 2 and translation 10, x = 1 lands on 12; translating first
    // would give 22.
    CATransform3D t = CATransform3DConcat(CATransform3DMakeScale(d.scaleX, d.scaleY, 1), CATransform3DMakeRotation(d.rotation, 0, 0, 1));
    return CATransform3DConcat(t, CATransform3DMakeTranslation(d.translateX, d.translateY, 0));
}

// Colours are immutable, so every layer can share the default shadow colour.
const CGColorRef& opaqueBlack()
{
    static const std::array<CGFloat, 2> components { 0, 1 };
    // Allocated once and never deleted, so layers that are created or destroyed late in the
    // program can still use it.
    static const CGColorRef* black = new CGColorRef(CGColorCreate(CGColorSpaceCreateDeviceGray(), components));
    return *black;
}

// The value a layer property reports to its delegate and to key paths: flags as 1 or 0.
CAValue keyPathValue(bool flag)
{
    return flag ? 1.0 : 0.0;
}

// Passes other types through unchanged. A bool takes the overload above, because a non-template
// wins over an equally good template.
template<typename T>
const T& keyPathValue(const T& value)
{
    return value;
}

// Stores the value and gives the old one for the delegate. No comparison: a property set to
// its own value inside an animation block still animates, as on the platform.
template<typename T, typename U>
CAValue exchangeValue(T& field, U&& value)
{
    // Copied before the assignment, which would otherwise overwrite the value to report.
    CAValue old = keyPathValue(field);
    field = std::forward<U>(value);
    return old;
}

// One animatable property by key path: how it reads and how a value of the right kind writes it.
struct KeyPathEntry {
    std::string_view keyPath;
    // Plain function pointers are enough, as the table's lambdas capture nothing.
    CAValue (*get)(const CALayer&);
    // Has to be asked before set, which reads the value as its expected kind without checking
    // again.
    bool (*accepts)(const CAValue&);
    void (*set)(CALayer&, const CAValue&);
};

// Flags use this test as well: they are written as numbers, and anything other than 0 means true.
bool isNumber(const CAValue& value) { return value.holds<double>(); }
bool isPoint(const CAValue& value) { return value.holds<CGPoint>(); }
bool isSize(const CAValue& value) { return value.holds<CGSize>(); }
bool isRect(const CAValue& value) { return value.holds<CGRect>(); }
bool isTransform(const CAValue& value) { return value.holds<CATransform3D>(); }
// A colour, or empty for none.
bool isColor(const CAValue& value) { return value.holds<CGColorRef>() || value.isEmpty(); }

// The decomposed transform, changed in one part.
template<typename Change>
void changeTransform(CALayer& layer, Change change)
{
    // Takes the matrix apart, lets the caller change one part and rebuilds it, so animating the
    // scale leaves rotation and translation as they were. It ends in setTransform, so the delegate
    // hears about "transform" and not about the part.
    Decomposed d = decompose(layer.transform());
    change(d);
    layer.setTransform(compose(d));
}

// Every animatable key path of a layer, base properties and their parts, in one place.
const KeyPathEntry kKeyPaths[] = {
    { "bounds", [](const CALayer& l) { return CAValue(l.bounds()); }, isRect, [](CALayer& l, const CAValue& v) { l.setBounds(v.as<CGRect>()); } },
    { "bounds.origin", [](const CALayer& l) { return CAValue(l.bounds().origin); }, isPoint,
        [](CALayer& l, const CAValue& v) { l.setBounds({ v.as<CGPoint>(), l.bounds().size }); } },
    { "bounds.origin.x", [](const CALayer& l) { return CAValue(l.bounds().origin.x); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setBounds({ { v.number(), l.bounds().origin.y }, l.bounds().size }); } },
    { "bounds.origin.y", [](const CALayer& l) { return CAValue(l.bounds().origin.y); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setBounds({ { l.bounds().origin.x, v.number() }, l.bounds().size }); } },
    { "bounds.size", [](const CALayer& l) { return CAValue(l.bounds().size); }, isSize,
        [](CALayer& l, const CAValue& v) { l.setBounds({ l.bounds().origin, v.as<CGSize>() }); } },
    { "bounds.size.width", [](const CALayer& l) { return CAValue(l.bounds().size.width); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setBounds({ l.bounds().origin, { v.number(), l.bounds().size.height } }); } },
    { "bounds.size.height", [](const CALayer& l) { return CAValue(l.bounds().size.height); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setBounds({ l.bounds().origin, { l.bounds().size.width, v.number() } }); } },
    { "position", [](const CALayer& l) { return CAValue(l.position()); }, isPoint, [](CALayer& l, const CAValue& v) { l.setPosition(v.as<CGPoint>()); } },
    { "position.x", [](const CALayer& l) { return CAValue(l.position().x); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setPosition({ v.number(), l.position().y }); } },
    { "position.y", [](const CALayer& l) { return CAValue(l.position().y); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setPosition({ l.position().x, v.number() }); } },
    { "anchorPoint", [](const CALayer& l) { return CAValue(l.anchorPoint()); }, isPoint,
        [](CALayer& l, const CAValue& v) { l.setAnchorPoint(v.as<CGPoint>()); } },
    { "zPosition", [](const CALayer& l) { return CAValue(l.zPosition()); }, isNumber, [](CALayer& l, const CAValue& v) { l.setZPosition(v.number()); } },
    { "transform", [](const CALayer& l) { return CAValue(l.transform()); }, isTransform,
        [](CALayer& l, const CAValue& v) { l.setTransform(v.as<CATransform3D>()); } },
    { "transform.scale", [](const CALayer& l) { return CAValue(decompose(l.transform()).scaleX); }, isNumber,
        [](CALayer& l, const CAValue& v) { changeTransform(l, [&](Decomposed& d) { d.scaleX = d.scaleY = v.number(); }); } },
    { "transform.scale.x", [](const CALayer& l) { return CAValue(decompose(l.transform()).scaleX); }, isNumber,
        [](CALayer& l, const CAValue& v) { changeTransform(l, [&](Decomposed& d) { d.scaleX = v.number(); }); } },
    { "transform.scale.y", [](const CALayer& l) { return CAValue(decompose(l.transform()).scaleY); }, isNumber,
        [](CALayer& l, const CAValue& v) { changeTransform(l, [&](Decomposed& d) { d.scaleY = v.number(); }); } },
    { "transform.rotation", [](const CALayer& l) { return CAValue(decompose(l.transform()).rotation); }, isNumber,
        [](CALayer& l, const CAValue& v) { changeTransform(l, [&](Decomposed& d) { d.rotation = v.number(); }); } },
    { "transform.rotation.z", [](const CALayer& l) { return CAValue(decompose(l.transform()).rotation); }, isNumber,
        [](CALayer& l, const CAValue& v) { changeTransform(l, [&](Decomposed& d) { d.rotation = v.number(); }); } },
    { "transform.translation",
        [](const CALayer& l) {
            Decomposed d = decompose(l.transform());
            // A translation travels as a size, with x in the width and y in the height; the setter
            // below reads it the same way.
            return CAValue(CGSize { d.translateX, d.translateY });
        },
        isSize,
        [](CALayer& l, const CAValue& v) {
            changeTransform(l, [&](Decomposed& d) {
                d.translateX = v.as<CGSize>().width;
                d.translateY = v.as<CGSize>().height;
            });
        } },
    { "transform.translation.x", [](const CALayer& l) { return CAValue(decompose(l.transform()).translateX); }, isNumber,
        [](CALayer& l, const CAValue& v) { changeTransform(l, [&](Decomposed& d) { d.translateX = v.number(); }); } },
    { "transform.translation.y", [](const CALayer& l) { return CAValue(decompose(l.transform()).translateY); }, isNumber,
        [](CALayer& l, const CAValue& v) { changeTransform(l, [&](Decomposed& d) { d.translateY = v.number(); }); } },
    { "opacity", [](const CALayer& l) { return CAValue(l.opacity()); }, isNumber, [](CALayer& l, const CAValue& v) { l.setOpacity(v.number()); } },
    { "hidden", [](const CALayer& l) { return keyPathValue(l.isHidden()); }, isNumber, [](CALayer& l, const CAValue& v) { l.setHidden(v.number() != 0); } },
    { "masksToBounds", [](const CALayer& l) { return keyPathValue(l.masksToBounds()); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setMasksToBounds(v.number() != 0); } },
    { "cornerRadius", [](const CALayer& l) { return CAValue(l.cornerRadius()); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setCornerRadius(v.number()); } },
    { "borderWidth", [](const CALayer& l) { return CAValue(l.borderWidth()); }, isNumber, [](CALayer& l, const CAValue& v) { l.setBorderWidth(v.number()); } },
    { "borderColor", [](const CALayer& l) { return CAValue(l.borderColor()); }, isColor,
        [](CALayer& l, const CAValue& v) { l.setBorderColor(v.as<CGColorRef>()); } },
    { "backgroundColor", [](const CALayer& l) { return CAValue(l.backgroundColor()); }, isColor,
        [](CALayer& l, const CAValue& v) { l.setBackgroundColor(v.as<CGColorRef>()); } },
    { "shadowColor", [](const CALayer& l) { return CAValue(l.shadowColor()); }, isColor,
        [](CALayer& l, const CAValue& v) { l.setShadowColor(v.as<CGColorRef>()); } },
    { "shadowOpacity", [](const CALayer& l) { return CAValue(l.shadowOpacity()); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setShadowOpacity(v.number()); } },
    { "shadowOffset", [](const CALayer& l) { return CAValue(l.shadowOffset()); }, isSize,
        [](CALayer& l, const CAValue& v) { l.setShadowOffset(v.as<CGSize>()); } },
    { "shadowRadius", [](const CALayer& l) { return CAValue(l.shadowRadius()); }, isNumber,
        [](CALayer& l, const CAValue& v) { l.setShadowRadius(v.number()); } },
};

// Matches the whole key path exactly and gives null for an unknown one. The pointer leads into the
// constant table, so callers need not free it.
const KeyPathEntry* keyPathEntry(std::string_view keyPath)
{
    for (const auto& entry : kKeyPaths) {
        if (entry.keyPath == keyPath)
            return &entry;
    }
    return nullptr;
}

} // namespace

CALayer::CALayer()
    : m_shadowColor(opaqueBlack())
{
}

CALayer::~CALayer()
{
    // The timers hold only weak pointers to the layer, so they would find nothing to do;
    // cancelling takes them off the run loop early.
    for (auto& record : m_animations) {
        RunLoop::main().cancel(record.startTimer);
        RunLoop::main().cancel(record.endTimer);
    }
    // A sublayer can outlive this layer when someone else also holds it, and its raw superlayer
    // pointer would then dangle.
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

// --- Geometry ---

void CALayer::setBounds(const CGRect& bounds)
{
    // exchangeValue runs while the arguments are evaluated, so the new bounds are already stored
    // when the delegate is called with the old ones. The other setters built this way rely on the
    // same order.
    didChangeValueForKey("bounds", exchangeValue(m_bounds, bounds));
}

void CALayer::setPosition(const CGPoint& position)
{
    didChangeValueForKey("position", exchangeValue(m_position, position));
}

void CALayer::setAnchorPoint(const CGPoint& anchorPoint)
{
    didChangeValueForKey("anchorPoint", exchangeValue(m_anchorPoint, anchorPoint));
}

void CALayer::setZPosition(CGFloat zPosition)
{
    didChangeValueForKey("zPosition", exchangeValue(m_zPosition, zPosition));
}

void CALayer::setTransform(const CATransform3D& transform)
{
    didChangeValueForKey("transform", exchangeValue(m_transform, transform));
}

CGPoint CALayer::convertPointToSuperlayer(CGPoint point) const
{
    // Measures the point from the anchor, because the transform acts around it, and later adds the
    // position, where the anchor sits in the superlayer. With bounds 100 by 50, anchor (0.5, 0.5),
    // position (200, 100) and no transform, point (0, 0) becomes (-50, -25) and ends at (150, 75).
    CGFloat x = point.x - (m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width);
    CGFloat y = point.y - (m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height);
    const CATransform3D& t = m_transform;
    // The homogeneous coordinate of the result, which is 1 without perspective. Zero is replaced
    // by 1 so that the division below stays defined.
    CGFloat w = x * t.m14 + y * t.m24 + t.m44;
    if (w == 0)
        w = 1;
    return { m_position.x + (x * t.m11 + y * t.m21 + t.m41) / w, m_position.y + (x * t.m12 + y * t.m22 + t.m42) / w };
}

CGPoint CALayer::convertPointFromSuperlayer(CGPoint point) const
{
    // Inverse of the transform's 2D part; a degenerate transform maps everything to the anchor.
    const CATransform3D& t = m_transform;
    // Undoes the forward steps in reverse: position and translation come off first, then the 2x2
    // part is inverted, and the anchor offset is added back last.
    CGFloat x = point.x - m_position.x - t.m41;
    CGFloat y = point.y - m_position.y - t.m42;
    CGFloat determinant = t.m11 * t.m22 - t.m12 * t.m21;
    CGFloat localX = 0, localY = 0;
    if (determinant != 0) {
        // With a plain scale of 2 the determinant is 4, so x = 10 gives 10 * 2 / 4 = 5.
        localX = (x * t.m22 - y * t.m21) / determinant;
        localY = (y * t.m11 - x * t.m12) / determinant;
    }
    return { localX + m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width,
        localY + m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height };
}

CGRect CALayer::frame() const
{
    // Without a transform the frame follows directly from position and anchor: position (200,
    // 100), anchor (0.5, 0.5) and size 100 by 50 give the origin (150, 75).
    if (CATransform3DIsIdentity(m_transform))
        return CGRectMake(m_position.x - m_anchorPoint.x * m_bounds.size.width, m_position.y - m_anchorPoint.y * m_bounds.size.height,
            m_bounds.size.width, m_bounds.size.height);
    const CGRect& b = m_bounds;
    // With a transform the frame is the upright box around the four converted corners, so 100 by
    // 50 turned by 90 degrees measures 50 by 100.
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
    // Makes negative sizes positive while covering the same area: x = 10 with width -5 becomes x =
    // 5 with width 5.
    CGRect standard = CGRectStandardize(frame);
    CGSize size = standard.size;
    if (!CATransform3DIsIdentity(m_transform)) {
        // Keep the transform: the bounds take the size that the transform scales to the frame.
        Decomposed d = decompose(m_transform);
        // A frame 200 wide under a plain scale of 2 needs bounds 100 wide. A zero scale is
        // skipped, since no bounds size could be derived by dividing by it.
        if (d.scaleX != 0)
            size.width /= d.scaleX;
        if (d.scaleY != 0)
            size.height /= d.scaleY;
    }
    // The bounds origin is kept, so a layer with shifted content stays shifted. The delegate hears
    // about the bounds first and the position second.
    setBounds(CGRectMake(m_bounds.origin.x, m_bounds.origin.y, size.width, size.height));
    if (CATransform3DIsIdentity(m_transform))
        setPosition({ standard.origin.x + m_anchorPoint.x * size.width, standard.origin.y + m_anchorPoint.y * size.height });
    else
        setPosition({ standard.midX(), standard.midY() });
}

// --- Look ---

void CALayer::setHidden(bool hidden)
{
    didChangeValueForKey("hidden", exchangeValue(m_hidden, hidden));
}

void CALayer::setOpacity(CGFloat opacity)
{
    // Clamped before it is stored, so an opacity of 1.5 is kept and later read back as 1.
    didChangeValueForKey("opacity", exchangeValue(m_opacity, std::clamp(opacity, 0.0, 1.0)));
}

void CALayer::setMasksToBounds(bool masks)
{
    didChangeValueForKey("masksToBounds", exchangeValue(m_masksToBounds, masks));
}

void CALayer::setCornerRadius(CGFloat radius)
{
    didChangeValueForKey("cornerRadius", exchangeValue(m_cornerRadius, radius));
}

void CALayer::setBorderWidth(CGFloat width)
{
    didChangeValueForKey("borderWidth", exchangeValue(m_borderWidth, width));
}

void CALayer::setBorderColor(CGColorRef color)
{
    didChangeValueForKey("borderColor", exchangeValue(m_borderColor, std::move(color)));
}

void CALayer::setBackgroundColor(CGColorRef color)
{
    didChangeValueForKey("backgroundColor", exchangeValue(m_backgroundColor, std::move(color)));
}

void CALayer::setShadowColor(CGColorRef color)
{
    didChangeValueForKey("shadowColor", exchangeValue(m_shadowColor, std::move(color)));
}

void CALayer::setShadowOpacity(CGFloat opacity)
{
    didChangeValueForKey("shadowOpacity", exchangeValue(m_shadowOpacity, std::clamp(opacity, 0.0, 1.0)));
}

void CALayer::setShadowOffset(const CGSize& offset)
{
    didChangeValueForKey("shadowOffset", exchangeValue(m_shadowOffset, offset));
}

void CALayer::setShadowRadius(CGFloat radius)
{
    didChangeValueForKey("shadowRadius", exchangeValue(m_shadowRadius, radius));
}

void CALayer::setContents(CGImageRef contents)
{
    m_contents = std::move(contents);
    // The old contents are not passed on; the delegate gets an empty value, as it does for the
    // gravity and scale below.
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
    // Stored without telling the delegate, unlike the properties above.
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
    // Erasing may release the last owner of the layer, yet the superlayer pointer is still written
    // afterwards. Callers therefore hold a shared pointer across this call.
    if (it != m_sublayers.end())
        m_sublayers.erase(it);
    layer->m_superlayer = nullptr;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer)
{
    // The largest index is cut down to the number of sublayers, so the layer goes to the end of
    // the list.
    insertSublayer(layer, std::numeric_limits<std::size_t>::max());
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index)
{
    assertMainThread();
    if (!layer || layer.get() == this)
        return;
    // Keeps the layer alive while its old superlayer lets go of it.
    auto keep = layer;
    if (layer->m_superlayer)
        layer->m_superlayer->detachSublayer(layer.get());
    // A layer cannot be the mask and a sublayer of this layer at the same time, so becoming a
    // sublayer ends its role as mask.
    if (m_mask == layer)
        m_mask.reset();
    // Limited only after the detach, which shortens the list when the layer was already here.
    // Moving one of 3 sublayers to index 3 leaves 2 others, so it goes in at 2.
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->m_superlayer = this;
}

void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    if (!layer || layer.get() == sibling)
        return;
    auto keep = layer;
    // Detached before the sibling is looked up, so the index counts the list without the layer.
    // Moving A below C in A, B, C leaves B, C with C at 1, which gives B, A, C; an index taken
    // earlier would be 2 and put A last.
    if (layer->m_superlayer == this)
        detachSublayer(layer.get());
    auto it = std::find_if(m_sublayers.begin(), m_sublayers.end(), [sibling](const auto& sublayer) { return sublayer.get() == sibling; });
    // An unknown sibling sends the layer to the front of the list.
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
    // One past the sibling, or the end of the list when the sibling is unknown. Moving A above B
    // in A, B, C finds B at 0 after the detach and inserts at 1, giving B, A, C.
    insertSublayer(layer, it == m_sublayers.end() ? m_sublayers.size() : static_cast<std::size_t>(it - m_sublayers.begin()) + 1);
}

void CALayer::removeFromSuperlayer()
{
    assertMainThread();
    if (!m_superlayer)
        return;
    // The superlayer may hold the last reference; without this the layer could be destroyed in the
    // middle of its own method.
    auto keep = weak_from_this().lock();
    m_superlayer->detachSublayer(this);
}

void CALayer::setMask(std::shared_ptr<CALayer> mask)
{
    // A mask lives outside the sublayer tree, so it leaves its superlayer first. The pointer held
    // by the parameter keeps it alive meanwhile.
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
    // A key names at most one animation, so the earlier one is stopped and its delegate is told
    // that it did not finish. Animations with an empty key are never replaced and can run side by
    // side.
    if (!key.empty())
        removeAnimationForKey(key);
    double now = CACurrentMediaTime();
    // A begin time of zero or less means now; a positive one is an absolute time on the clock of
    // CACurrentMediaTime and may lie in the past or the future.
    double begin = animation->beginTime() > 0 ? animation->beginTime() : now;
    // The two zeros at the end are the timer ids, with 0 standing for no timer pending.
    AnimationRecord record { m_nextAnimationId++, key, animation, begin, blocksInteraction, false, 0, 0 };
    // A layer that nobody owns through a shared pointer keeps its animations but never ends them.
    std::weak_ptr<CALayer> weakSelf = std::static_pointer_cast<CALayer>(weak_from_this().lock());
    // The timers look the record up by id, because adding or removing animations moves records
    // around in the vector.
    std::uint64_t id = record.id;
    // Only a delegate needs to hear about the start, so without one no start timer is set.
    if (animation->delegate())
        record.startTimer = RunLoop::main().schedule(std::max(0.0, begin - now), [weakSelf, id] {
            if (auto self = weakSelf.lock())
                self->animationStarted(id);
        });
    double active = animation->activeDuration();
    // An endless animation gets no end timer and stays until it is removed. Otherwise, at time 9,
    // an animation that begins at 10 and runs 1.5 s ends in 2.5 s; an end already past gives a
    // delay of 0.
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
    // Marks the start as delivered, so animationEnded does not send it a second time.
    it->startTimer = 0;
    // Held separately, since the delegate may remove the animation and with it the record.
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
    // The end timer can run while the start timer is still pending, for instance when both were
    // due at once. The start is then delivered here, so the delegate gets it before the stop.
    if (it->startTimer) {
        RunLoop::main().cancel(it->startTimer);
        animationStarted(id);
        // The delegate may have added or removed animations during the start call, which
        // invalidates the iterator; if this animation is gone, its removal has already reported
        // the stop.
        it = std::find_if(m_animations.begin(), m_animations.end(), [id](const auto& record) { return record.id == id; });
        if (it == m_animations.end())
            return;
    }
    // Set before the delegate is called, so a record that stays in the list does not report a
    // second stop when it is removed later.
    it->finished = true;
    it->blocksInteraction = false;
    // A copy, because the record may be erased next and the delegate may change the list.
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
    // An animation that ran to its end has already told its delegate, so removing its kept record
    // is silent.
    if (record.finished)
        return;
    if (auto delegate = record.animation->delegate())
        delegate->animationDidStop(*record.animation, finished);
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const
{
    // An empty key matches nothing, even though records without a key exist.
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
    // The record leaves the list before the delegate is called, so a delegate that looks up or
    // adds an animation under this key no longer meets the old one.
    AnimationRecord record = *it;
    m_animations.erase(it);
    stopRecord(std::move(record), false);
}

void CALayer::removeAllAnimations()
{
    // Takes the whole list out first, so animations that delegates add while being told of the
    // stop are kept and do not disturb the loop. The clear puts the moved-from vector into a known
    // empty state.
    auto records = std::move(m_animations);
    m_animations.clear();
    for (auto& record : records)
        stopRecord(std::move(record), false);
}

std::vector<std::string> CALayer::animationKeys() const
{
    std::vector<std::string> keys;
    // Keys come in the order the animations were added, including finished ones that were kept;
    // animations without a key are left out.
    for (const auto& record : m_animations)
        if (!record.key.empty())
            keys.push_back(record.key);
    return keys;
}

bool CALayer::hasInteractionBlockingAnimation() const
{
    // animationEnded clears the flag, so a finished animation that stays for its fill no longer
    // blocks.
    return std::any_of(m_animations.begin(), m_animations.end(), [](const auto& record) { return record.blocksInteraction; });
}

double CALayer::beginTimeOfAnimation(const CAAnimation& animation) const
{
    // Compares by address, so an equal but separate animation does not count; one that is not on
    // this layer gives 0.
    for (const auto& record : m_animations)
        if (record.animation.get() == &animation)
            return record.begin;
    return 0;
}

std::shared_ptr<CALayer> CALayer::presentationLayer() const
{
    // Virtual, so the copy has the type of the layer and can take animations of subclass
    // properties such as gradient colours.
    auto presentation = makeDetachedCopy();
    double now = CACurrentMediaTime();
    // Applied in the order they were added, each to the result of those before it. The elapsed
    // time is negative for an animation that has not begun, and its fill mode then decides whether
    // it shows anything.
    for (const auto& record : m_animations)
        record.animation->applyTo(*presentation, now - record.begin);
    return presentation;
}

CAValue CALayer::presentationValueForKeyPath(const std::string& keyPath) const
{
    // Without animations the model value is the presented one, so no copy needs to be made.
    if (m_animations.empty())
        return valueForKeyPath(keyPath);
    return presentationLayer()->valueForKeyPath(keyPath);
}

std::shared_ptr<CALayer> CALayer::makeDetachedCopy() const
{
    // A subclass with properties of its own overrides this to build its own type, calling
    // copyPropertiesTo for the shared part.
    auto copy = std::make_shared<CALayer>();
    copyPropertiesTo(*copy);
    return copy;
}

void CALayer::copyPropertiesTo(CALayer& other) const
{
    // Assigns the fields directly, so nothing is reported while copying. A new layer property
    // needs a line here, or the presentation copy shows its default instead. Sublayers,
    // superlayer, delegate and animations are left out, which keeps the copy out of the tree and
    // animated writes to it away from this layer's delegate.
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
    // The mask is shared and not copied, so the presentation layer refers to the same mask object
    // as the model.
    other.m_mask = m_mask;
}

// --- Key paths ---

CAValue CALayer::valueForKeyPath(const std::string& keyPath) const
{
    const KeyPathEntry* entry = keyPathEntry(keyPath);
    // An unknown key path gives an empty value, not an error.
    return entry ? entry->get(*this) : CAValue();
}

void CALayer::setValueForKeyPath(const std::string& keyPath, const CAValue& value)
{
    const KeyPathEntry* entry = keyPathEntry(keyPath);
    // An unknown key path or a value of the wrong kind is ignored, and the delegate hears nothing.
    // An accepted value goes through the ordinary setter, with its clamping and its report.
    if (entry && entry->accepts(value))
        entry->set(*this, value);
}
