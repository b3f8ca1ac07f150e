#pragma once

#include "CAAnimationDelegate.h"
#include "CAValue.h"
#include "UIView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CABasicAnimation;
class CALayer;

// One call of the UIView animation API. While its animations block runs, every change of an
// animatable property of a view's layer becomes a layer animation from the old value to
// the new one; the completion runs when the last of them stops, finished only when none was
// cut short.
class UIViewAnimationBlock : public CAAnimationDelegate, public std::enable_shared_from_this<UIViewAnimationBlock> {
public:
    struct Parameters {
        double duration { 0 };
        double delay { 0 };
        UIViewAnimationOptions options { 0 };
        bool spring { false };
        double dampingRatio { 1 };
        double springVelocity { 0 };
        bool keyframes { false };
    };

    static void run(Parameters parameters, UIView::Animations animations, UIView::Completion completion);
    static void addKeyframe(double relativeStart, double relativeDuration, UIView::Animations animations);
    static void transition(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
        UIView::Animations animations, UIView::Completion completion);
    static void performWithoutAnimation(const UIView::Animations& actions);
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();
    // The duration of the innermost running block; 0 outside any.
    static double inheritedDuration();

    // From the view: a property of its layer changed.
    static void layerDidChange(UIView& view, CALayer& layer, const std::string& key, const CAValue& oldValue);

    UIViewAnimationBlock(Parameters parameters, UIView::Completion completion, double begin);

    void animationDidStop(CAAnimation& animation, bool finished) override;

private:
    struct Keyframe {
        double start;
        double duration;
    };

    void animate(CALayer& layer, const std::string& key, const CAValue& oldValue);
    std::shared_ptr<CAMediaTimingFunction> timingFunction() const;
    void close();
    void finish();

    Parameters m_parameters;
    UIView::Completion m_completion;
    double m_begin;
    int m_outstanding { 0 };
    int m_animationCount { 0 };
    bool m_allFinished { true };
    bool m_closed { false };
    std::optional<Keyframe> m_keyframe;
    int m_keyframeCount { 0 };
    std::map<std::pair<const CALayer*, std::string>, std::shared_ptr<CABasicAnimation>> m_byLayerAndKey;
    std::map<std::pair<const CALayer*, std::string>, bool> m_keyframedKeys;
    std::vector<std::pair<std::weak_ptr<CALayer>, std::string>> m_keyframeAnimations;
};
