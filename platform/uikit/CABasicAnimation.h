#pragma once

#include "CAPropertyAnimation.h"

#include <memory>

// From one value to another. A missing end is filled from the layer's own value: from alone
// runs from there to the model value, to alone from the model value to there, by alone adds.
class CABasicAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(const std::string& keyPath);

    const CAValue& fromValue() const { return m_fromValue; }
    void setFromValue(CAValue value) { m_fromValue = std::move(value); }
    const CAValue& toValue() const { return m_toValue; }
    void setToValue(CAValue value) { m_toValue = std::move(value); }
    const CAValue& byValue() const { return m_byValue; }
    void setByValue(CAValue value) { m_byValue = std::move(value); }

protected:
    CAValue valueAtProgress(double progress, const CAValue& underlying) const override;

private:
    CAValue m_fromValue;
    CAValue m_toValue;
    CAValue m_byValue;
};
