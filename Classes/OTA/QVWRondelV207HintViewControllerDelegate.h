#pragma once

class QVWRondelV207HintViewController;

// What the pairing-hint screen asks of the screen that presented it. Both are optional: a
// delegate that does not answer one leaves that event without effect.
class QVWRondelV207HintViewControllerDelegate {
public:
    virtual ~QVWRondelV207HintViewControllerDelegate() = default;

    // The band is prepared and the check passed: the upgrade may begin.
    virtual void v207ControllerDidProceedToUpgrade(QVWRondelV207HintViewController&) { }
    // The user left with the back item.
    virtual void v207ControllerCancleUpgrade(QVWRondelV207HintViewController&) { }
};
