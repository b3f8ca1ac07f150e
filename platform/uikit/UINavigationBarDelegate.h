/*
 * Lets a navigation bar's delegate allow or refuse pushes and pops and hear about them afterwards;
 * the questions default to yes and the notifications to doing nothing.
 */
#pragma once

class UINavigationBar;
class UINavigationItem;

// Every method is optional.
class UINavigationBarDelegate {
public:
    virtual ~UINavigationBarDelegate() = default;
    virtual bool navigationBarShouldPushItem(UINavigationBar&, UINavigationItem&) { return true; }
    virtual void navigationBarDidPushItem(UINavigationBar&, UINavigationItem&) { }
    virtual bool navigationBarShouldPopItem(UINavigationBar&, UINavigationItem&) { return true; }
    virtual void navigationBarDidPopItem(UINavigationBar&, UINavigationItem&) { }
};
