#pragma once

#include "AVCaptureConnection.h"
#include "AVCaptureSession.h"
#include "uikit/CALayer.h"

#include <memory>
#include <string>

inline const std::string AVLayerVideoGravityResize = "AVLayerVideoGravityResize";
inline const std::string AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline const std::string AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

// Shows a session's latest camera frame, scaled by its video gravity.
class AVCaptureVideoPreviewLayer : public CALayer {
public:
    static std::shared_ptr<AVCaptureVideoPreviewLayer> layerWithSession(const std::shared_ptr<AVCaptureSession>& session);

    const std::shared_ptr<AVCaptureSession>& session() const { return m_session; }
    const std::string& videoGravity() const { return m_videoGravity; }
    void setVideoGravity(const std::string& gravity);
    // None until the session has a camera input.
    AVCaptureConnection* connection() const;

    // The session's side, on the main thread.
    void showFrame(const CGImageRef& frame);

private:
    std::shared_ptr<AVCaptureSession> m_session;
    std::string m_videoGravity { AVLayerVideoGravityResizeAspect };
    std::shared_ptr<AVCaptureConnection> m_connection { std::make_shared<AVCaptureConnection>() };
};
