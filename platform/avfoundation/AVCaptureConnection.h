#pragma once

#include "runtime/NSObject.h"

#include <memory>

enum class AVCaptureVideoOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// The link from a session's video input to one of its consumers (a preview layer).
class AVCaptureConnection : public NSObject {
public:
    bool isVideoOrientationSupported() const { return true; }
    AVCaptureVideoOrientation videoOrientation() const { return m_videoOrientation; }
    void setVideoOrientation(AVCaptureVideoOrientation orientation) { m_videoOrientation = orientation; }

private:
    AVCaptureVideoOrientation m_videoOrientation { AVCaptureVideoOrientation::Portrait };
};
