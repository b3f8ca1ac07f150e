/*
 * Defines the states an owner can give the binding view and the action codes that come back from
 * its buttons, both passed as plain unsigned numbers.
 */
#pragma once

// Display states of the binding view.
enum QVWBindingDeviceViewState : unsigned {
    // Numbering starts at 1, which leaves the view's initial 0 outside the states.
    QVWBindingDeviceViewStateWaitBinding = 1,
    QVWBindingDeviceViewStateBinding = 2,
    QVWBindingDeviceViewStateWaitingInputRandomCode = 3,
    QVWBindingDeviceViewStateBindFailed = 4,
    QVWBindingDeviceViewStateBindSucceed = 5,
    QVWBindingDeviceViewStateWaitingSwitchActive = 6,
};

// What a tap on the binding view asks for.
enum QVWBindingDeviceViewActionType : unsigned {
    // Reaches the delegate when the action button is tapped in a state without an action for it.
    QVWBindingDeviceViewActionTypeNone = 0,
    QVWBindingDeviceViewActionTypeStartBinding = 1,
    QVWBindingDeviceViewActionTypeFinish = 2,
    QVWBindingDeviceViewActionTypeBindAgain = 3,
    QVWBindingDeviceViewActionTypeYes = 4,
    QVWBindingDeviceViewActionTypeNo = 5,
    QVWBindingDeviceViewActionTypeGuide = 6,
};

class QVWBindingDeviceViewDelegate {
public:
    virtual ~QVWBindingDeviceViewDelegate() = default;
    // A QVWBindingDeviceViewActionType.
    virtual void qvwBindingDeviceViewDidTapAtionType(unsigned actionType) = 0;
};
