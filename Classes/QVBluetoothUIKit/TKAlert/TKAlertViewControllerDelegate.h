#pragma once

class TKAlertViewController;

// What an alert tells its delegate. Every method is optional; the defaults are what an absent
// method means.
class TKAlertViewControllerDelegate {
public:
    virtual ~TKAlertViewControllerDelegate() = default;

    // Each time the alert starts to pop up, again after a newer alert has gone.
    virtual void willPresentAlertView(TKAlertViewController&) { }
    virtual void didPresentAlertView(TKAlertViewController&) { }
    // On a button tap, first; false makes the tap do nothing.
    virtual bool alertViewShouldDismissWithButtonIndex(TKAlertViewController&, long) { return true; }
    // On a button tap, before the alert starts to go.
    virtual void alertViewClickedButtonAtIndex(TKAlertViewController&, long) { }
    // A dismissal by button or swipe (index -1) starts, and has ended (after the button's handler).
    virtual void alertViewWillDismissWithButtonIndex(TKAlertViewController&, long) { }
    virtual void alertViewDidDismissWithButtonIndex(TKAlertViewController&, long) { }
};
