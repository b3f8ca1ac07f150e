#pragma once

class QVWBSBSelectDeviceView;

class QVWBSBSelectDeviceViewDelegate {
public:
    virtual ~QVWBSBSelectDeviceViewDelegate() = default;
    // The user confirmed the selected row.
    virtual void selectDeviceView(QVWBSBSelectDeviceView&, int) { }
};
