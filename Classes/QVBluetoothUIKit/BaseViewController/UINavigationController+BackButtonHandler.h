#pragma once

// A screen that may refuse the back button of its navigation bar. Screens that do not adopt
// it are popped by every back tap.
class BackButtonHandlerProtocol {
public:
    virtual ~BackButtonHandlerProtocol() = default;
    // False keeps the screen on top.
    virtual bool navigationShouldPopOnBackButton() { return true; }
};

// Lets the top screen of every navigation controller of the process answer the back button;
// a pop started by code is never asked. Installing again changes nothing.
void installBackButtonHandler();
