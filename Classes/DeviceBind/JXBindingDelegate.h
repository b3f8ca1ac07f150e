#pragma once

// Hears that the user wants to start over after a failed binding.
class JXBindingDelegate {
public:
    virtual ~JXBindingDelegate() = default;
    virtual void restBind() = 0;
};
