#pragma once

#include "CAAnimationDelegate.h"
#include "CAMediaTimingFunction.h"
#include "runtime/NSObject.h"

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CALayer;

inline const std::string kCAFillModeRemoved = "removed";
inline const std::string kCAFillModeForwards = "forwards";
inline const std::string kCAFillModeBackwards = "backwards";
inline const std::string kCAFillModeBoth = "both";

// Seconds on the main run loop's clock, which drives every animation.
double CACurrentMediaTime();

// Timing shared by every animation: when it starts (absolute, 0 = when added), how long a
// cycle lasts, how often it repeats, and what it shows outside its active time.
class CAAnimation : public NSObject {
public:
    static constexpr double kDefaultDuration = 0.25;

    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }
    // Zero or negative durations run for kDefaultDuration, as the platform does.
    double effectiveDuration() const { return m_duration > 0 ? m_duration : kDefaultDuration; }
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double beginTime) { m_beginTime = beginTime; }
    // HUGE_VALF repeats for ever.
    double repeatCount() const { return m_repeatCount; }
    void setRepeatCount(double count) { m_repeatCount = count; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool autoreverses) { m_autoreverses = autoreverses; }
    const std::string& fillMode() const { return m_fillMode; }
    void setFillMode(std::string fillMode) { m_fillMode = std::move(fillMode); }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { m_removedOnCompletion = removed; }
    const std::shared_ptr<CAMediaTimingFunction>& timingFunction() const { return m_timingFunction; }
    void setTimingFunction(std::shared_ptr<CAMediaTimingFunction> function) { m_timingFunction = std::move(function); }
    const std::shared_ptr<CAAnimationDelegate>& delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<CAAnimationDelegate> delegate) { m_delegate = std::move(delegate); }

    // Key-value storage for whatever the caller wants to carry with the animation.
    void setValue(std::any value, const std::string& key) { m_values[key] = std::move(value); }
    std::any valueForKey(const std::string& key) const;

    // The whole time the animation runs, repeats and reversals included; infinite when it
    // repeats for ever.
    double activeDuration() const;
    // Progress through the current cycle after pacing, at elapsed seconds after the start;
    // nothing when the animation shows nothing then (outside its active time, no fill).
    std::optional<double> progressAt(double elapsed) const;
    // Writes what the animation shows at elapsed seconds after its start into a copy of the
    // model layer.
    virtual void applyTo(CALayer& presentation, double elapsed) const;

protected:
    // Maps a fraction of one cycle to progress; the timing function by default.
    virtual double pace(double cycleFraction) const;

private:
    bool fillsBackwards() const { return m_fillMode == kCAFillModeBackwards || m_fillMode == kCAFillModeBoth; }
    bool fillsForwards() const { return m_fillMode == kCAFillModeForwards || m_fillMode == kCAFillModeBoth; }

    double m_duration { 0 };
    double m_beginTime { 0 };
    double m_repeatCount { 0 };
    bool m_autoreverses { false };
    std::string m_fillMode { kCAFillModeRemoved };
    bool m_removedOnCompletion { true };
    std::shared_ptr<CAMediaTimingFunction> m_timingFunction;
    std::shared_ptr<CAAnimationDelegate> m_delegate;
    std::map<std::string, std::any> m_values;
};
