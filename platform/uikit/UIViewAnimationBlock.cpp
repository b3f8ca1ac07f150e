/*
 * Turns property changes made inside an animation closure into layer animations and reports once
 * when they have ended. run pushes a block on a stack, calls the closure and closes the block;
 * meanwhile layerDidChange hands each animatable change to the innermost block, which adds an
 * animation with itself as delegate. Stop callbacks count down the outstanding animations, and the
 * completion is released when the count is zero and the block is closed. The stacks and the
 * enabled state are shared statics, so run and transition assert the main thread.
 */
#include "UIViewAnimationBlock.h"

#include "CABasicAnimation.h"
#include "CALayer.h"
#include "CASpringAnimation.h"
#include "CATransition.h"
#include "dispatch/MainThread.h"

#include <cmath>
#include <numbers>
#include <set>

namespace {

// The three stacks are pushed and popped together in run. The pointers here are raw because run's
// own shared_ptr keeps the block alive while it is listed.
std::vector<UIViewAnimationBlock*> s_stack;
std::vector<UIViewAnimationOptions> s_optionsStack;
std::vector<double> s_durationStack;
bool s_enabled = true;
// A depth rather than a flag, so nested performWithoutAnimation calls work, and
// setAnimationsEnabled(true) inside one does not end the suppression.
int s_disabledDepth = 0;

bool isAnimatableKey(const std::string& key)
{
    static const std::set<std::string> keys { "bounds", "position", "opacity", "transform", "backgroundColor", "cornerRadius" };
    return keys.contains(key);
}

} // namespace

UIViewAnimationBlock::UIViewAnimationBlock(Parameters parameters, UIView::Completion completion, double begin)
    : m_parameters(parameters), m_completion(std::move(completion)), m_begin(begin)
{
}

bool UIViewAnimationBlock::animationsEnabled()
{
    return s_enabled && s_disabledDepth == 0;
}

void UIViewAnimationBlock::setAnimationsEnabled(bool enabled)
{
    s_enabled = enabled;
}

double UIViewAnimationBlock::inheritedDuration()
{
    return s_durationStack.empty() ? 0 : s_durationStack.back();
}

void UIViewAnimationBlock::performWithoutAnimation(const UIView::Animations& actions)
{
    ++s_disabledDepth;
    if (actions)
        actions();
    --s_disabledDepth;
}

// Defers the completion to a later turn of the main run loop, so callers never see it run inside
// their own call. An empty completion posts nothing.
static void postCompletion(UIView::Completion completion, bool finished)
{
    if (completion)
        RunLoop::main().post([completion = std::move(completion), finished] { completion(finished); });
}

void UIViewAnimationBlock::run(Parameters parameters, UIView::Animations animations, UIView::Completion completion)
{
    assertMainThread();
    // A nested block takes the duration and curve of the enclosing one unless its options override
    // them: 0.2 s inside a 1 s block runs for 1 s, and so does a duration of 0. Delay and the
    // other options are not inherited.
    if (!s_durationStack.empty()) {
        UIViewAnimationOptions outer = s_optionsStack.back();
        if (!(parameters.options & UIViewAnimationOptionOverrideInheritedDuration))
            parameters.duration = s_durationStack.back();
        if (!(parameters.options & UIViewAnimationOptionOverrideInheritedCurve))
            parameters.options = (parameters.options & ~(0xFu << 16)) | (outer & (0xFu << 16));
    }
    // This test comes after inheritance, so it sees the effective duration. The changes still
    // apply, at once, and the completion receives true.
    if (!animationsEnabled() || parameters.duration <= 0) {
        performWithoutAnimation(animations);
        postCompletion(std::move(completion), true);
        return;
    }
    // One begin time is fixed before the closure runs, so its animations start together however
    // long the closure takes. A negative delay counts as zero.
    auto block = std::make_shared<UIViewAnimationBlock>(parameters, std::move(completion), CACurrentMediaTime() + std::max(0.0, parameters.delay));
    s_stack.push_back(block.get());
    s_optionsStack.push_back(parameters.options);
    s_durationStack.push_back(parameters.duration);
    if (animations)
        animations();
    s_durationStack.pop_back();
    s_optionsStack.pop_back();
    s_stack.pop_back();
    block->close();
}

void UIViewAnimationBlock::addKeyframe(double relativeStart, double relativeDuration, UIView::Animations animations)
{
    // Outside a keyframe block the closure simply runs, and its changes belong to whatever block
    // is current, if there is one.
    if (s_stack.empty() || !s_stack.back()->m_parameters.keyframes) {
        if (animations)
            animations();
        return;
    }
    UIViewAnimationBlock* block = s_stack.back();
    auto previous = block->m_keyframe;
    block->m_keyframe = Keyframe { std::clamp(relativeStart, 0.0, 1.0), std::clamp(relativeDuration, 0.0, 1.0) };
    if (animations)
        animations();
    block->m_keyframe = previous;
}

void UIViewAnimationBlock::transition(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
    UIView::Animations animations, UIView::Completion completion)
{
    assertMainThread();
    if (!view || !animationsEnabled() || duration <= 0) {
        performWithoutAnimation(animations);
        postCompletion(std::move(completion), true);
        return;
    }
    Parameters parameters;
    parameters.duration = duration;
    parameters.options = options;
    // Content changes get a block of their own without a completion; the caller's completion
    // belongs to the transition's block below.
    if (options & UIViewAnimationOptionAllowAnimatedContent)
        run(parameters, std::move(animations), nullptr);
    else
        performWithoutAnimation(animations);

    auto block = std::make_shared<UIViewAnimationBlock>(parameters, std::move(completion), CACurrentMediaTime());
    auto transition = CATransition::animation();
    switch ((options >> 20) & 0xF) {
    case 1:
        transition->setType("flip");
        transition->setSubtype(kCATransitionFromLeft);
        break;
    case 2:
        transition->setType("flip");
        transition->setSubtype(kCATransitionFromRight);
        break;
    case 3:
        transition->setType("pageCurl");
        break;
    case 4:
        transition->setType("pageUnCurl");
        break;
    case 6:
        transition->setType("flip");
        transition->setSubtype(kCATransitionFromTop);
        break;
    case 7:
        transition->setType("flip");
        transition->setSubtype(kCATransitionFromBottom);
        break;
    // Codes 0 (none) and 5 (cross dissolve) both arrive here and fade.
    default:
        transition->setType(kCATransitionFade);
        break;
    }
    transition->setDuration(duration);
    transition->setTimingFunction(block->timingFunction());
    transition->setDelegate(block);
    // The transition bypasses animate, so its count is set by hand. At zero, close would finish
    // the block before the transition had run.
    block->m_outstanding = 1;
    block->m_animationCount = 1;
    view->layer()->addAnimation(transition, "transition", !(options & UIViewAnimationOptionAllowUserInteraction));
    block->close();
}

// The layer must already hold the new value when this is called: animate reads the end value from
// the layer and takes only the start value from oldValue.
void UIViewAnimationBlock::layerDidChange(UIView&, CALayer& layer, const std::string& key, const CAValue& oldValue)
{
    if (s_stack.empty() || !animationsEnabled() || !isAnimatableKey(key))
        return;
    s_stack.back()->animate(layer, key, oldValue);
}

std::shared_ptr<CAMediaTimingFunction> UIViewAnimationBlock::timingFunction() const
{
    if (m_parameters.keyframes)
        return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    // The curve sits in bits 16 to 19, so ease out, 2 << 16, gives 2.
    return CAMediaTimingFunction::functionWithAnimationCurve((m_parameters.options >> 16) & 0xF);
}

void UIViewAnimationBlock::animate(CALayer& layer, const std::string& key, const CAValue& oldValue)
{
    auto mapKey = std::make_pair(static_cast<const CALayer*>(&layer), key);
    CAValue to = layer.valueForKeyPath(key);
    if (!m_keyframe) {
        // A second change of the same property in this block retargets the first animation.
        auto existing = m_byLayerAndKey.find(mapKey);
        if (existing != m_byLayerAndKey.end() && layer.animationForKey(key) == existing->second) {
            existing->second->setToValue(to);
            return;
        }
    }
    CAValue from = oldValue;
    // Starts from what is on screen: an opacity going from 0 to 1 and now showing 0.4 continues
    // from 0.4 instead of jumping.
    if ((m_parameters.options & UIViewAnimationOptionBeginFromCurrentState) && layer.animationForKey(key))
        from = layer.presentationValueForKeyPath(key);

    std::shared_ptr<CABasicAnimation> animation;
    double duration = m_parameters.duration;
    double begin = m_begin;
    // Fractions become seconds: start 0.5 and duration 0.25 in a 2 s block begin 1 s in and last
    // 0.5 s.
    if (m_keyframe) {
        begin += m_keyframe->start * duration;
        duration *= m_keyframe->duration;
    }
    if (m_parameters.spring) {
        auto spring = CASpringAnimation::animationWithKeyPath(key);
        // With the default mass of 1, the undamped period equals the duration and a damping ratio
        // of 1 is critical. For 0.5 s and ratio 0.8, omega is about 12.57, stiffness 158 and
        // damping 20.1.
        double omega = 2 * std::numbers::pi / duration;
        spring->setStiffness(omega * omega);
        spring->setDamping(2 * std::max(0.0, m_parameters.dampingRatio) * omega);
        spring->setInitialVelocity(m_parameters.springVelocity);
        animation = spring;
    } else {
        animation = CABasicAnimation::animationWithKeyPath(key);
        animation->setTimingFunction(timingFunction());
    }
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setBeginTime(begin);
    // The layer already has its end value, so without this fill it would show that value during
    // the delay and then jump back to the start.
    animation->setFillMode(kCAFillModeBackwards);
    if (m_parameters.options & UIViewAnimationOptionRepeat)
        animation->setRepeatCount(HUGE_VALF);
    if (m_parameters.options & UIViewAnimationOptionAutoreverse)
        animation->setAutoreverses(true);
    std::string layerKey = key;
    if (m_keyframe || m_parameters.keyframes) {
        // Each keyframe holds its end value until the whole block is over; only the first
        // one of a property shows its start value before it begins.
        bool first = !m_keyframedKeys[mapKey];
        m_keyframedKeys[mapKey] = true;
        animation->setFillMode(first ? kCAFillModeBoth : kCAFillModeForwards);
        animation->setRemovedOnCompletion(false);
        // A numbered key, such as position#keyframe2, keeps later keyframes of a property from
        // replacing earlier ones on the layer.
        layerKey = key + "#keyframe" + std::to_string(++m_keyframeCount);
        m_keyframeAnimations.emplace_back(std::static_pointer_cast<CALayer>(layer.weak_from_this().lock()), layerKey);
    }
    animation->setDelegate(shared_from_this());
    // Counted before the layer receives the animation, so a stop reported during that call is
    // balanced.
    ++m_outstanding;
    ++m_animationCount;
    layer.addAnimation(animation, layerKey, !(m_parameters.options & UIViewAnimationOptionAllowUserInteraction));
    m_byLayerAndKey[mapKey] = animation;
}

// Until this is called, a count of zero does not finish the block, since the closure may still add
// animations.
void UIViewAnimationBlock::close()
{
    m_closed = true;
    if (m_outstanding == 0)
        finish();
}

void UIViewAnimationBlock::animationDidStop(CAAnimation& animation, bool finished)
{
    // The animation no longer calls back; dropping the delegate breaks the cycle.
    auto keep = weak_from_this().lock();
    // The delegate can be the last owner of this block, so keep holds it until the method returns.
    animation.setDelegate(nullptr);
    if (!finished)
        m_allFinished = false;
    if (--m_outstanding == 0 && m_closed)
        finish();
}

void UIViewAnimationBlock::finish()
{
    // The list and the completion are moved out before use, so a call back into this block finds
    // them empty and the completion runs once. Keyframe animations stay on their layers until
    // removed here.
    auto keyframeAnimations = std::move(m_keyframeAnimations);
    m_keyframeAnimations.clear();
    for (auto& [weakLayer, key] : keyframeAnimations)
        if (auto layer = weakLayer.lock())
            layer->removeAnimationForKey(key);
    m_byLayerAndKey.clear();
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (!completion)
        return;
    // A block that animated nothing completes on the next turn of the run loop, never
    // inside the call that started it; a cut-short one likewise.
    if (m_animationCount > 0 && m_allFinished)
        completion(true);
    else
        postCompletion(std::move(completion), m_allFinished);
}
