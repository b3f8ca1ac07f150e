#pragma once

class UIViewControllerContextTransitioning;

// Animates a presentation or dismissal: adds the incoming view to the container, animates,
// and calls completeTransition on the context when done.
class UIViewControllerAnimatedTransitioning {
public:
    virtual ~UIViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(UIViewControllerContextTransitioning* context) = 0;
    virtual void animateTransition(UIViewControllerContextTransitioning& context) = 0;
    virtual void animationEnded(bool) { }
};
