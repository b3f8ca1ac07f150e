#pragma once

#include "QVBluetoothUIKit/TKAlert/TKAlertViewAction.h"
#include "uikit/UIView.h"

#include <map>
#include <memory>

// The root view of an alert, and the appearance proxy through which the host sets the button
// title colours of every alert.
class TKAlertView : public UIView {
public:
    static std::shared_ptr<TKAlertView> make(const CGRect& frame = CGRectZero) { return std::make_shared<TKAlertView>(frame); }
    explicit TKAlertView(const CGRect& frame = CGRectZero) : UIView(frame) { }

    // The proxy shared by all alerts; made on first use, kept for the process.
    static TKAlertView& appearance();

    void setTitleColor(std::shared_ptr<UIColor> color, TKAlertViewActionType type);
    // The colour set for the type, else the default: grey for cancel, blue for the others.
    std::shared_ptr<UIColor> titleColorForButton(TKAlertViewActionType type) const;
    // Null when none is set for the type.
    std::shared_ptr<UIColor> storedTitleColor(TKAlertViewActionType type) const;

    static std::shared_ptr<UIColor> defaultTitleColorForButton(TKAlertViewActionType type);

private:
    std::map<int, std::shared_ptr<UIColor>> m_titleColorDic;
};
