#pragma once

class QVWProgressHUD;

class QVWProgressHUDDelegate {
public:
    virtual ~QVWProgressHUDDelegate() = default;
    // The HUD has finished hiding (and left its superview when it was to be removed).
    virtual void hudWasHidden(QVWProgressHUD&) { }
};
