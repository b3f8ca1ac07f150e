/*
 * Ties a layer to a capture session. The layer holds the session strongly and registers with it,
 * while the session keeps only a weak pointer back, so the two don't keep each other alive. Each
 * frame handed to the layer replaces its contents, scaled by a contents gravity that follows the
 * video gravity.
 */
#include "AVCaptureVideoPreviewLayer.h"

std::shared_ptr<AVCaptureVideoPreviewLayer> AVCaptureVideoPreviewLayer::layerWithSession(const std::shared_ptr<AVCaptureSession>& session)
{
    auto layer = std::make_shared<AVCaptureVideoPreviewLayer>();
    layer->m_session = session;
    layer->setContentsGravity(kCAGravityResizeAspect);
    if (session)
        session->addPreviewLayer(layer);
    return layer;
}

void AVCaptureVideoPreviewLayer::setVideoGravity(const std::string& gravity)
{
    if (gravity == m_videoGravity)
        return;
    m_videoGravity = gravity;
    // An unknown gravity name falls through to aspect fit, though videoGravity() still reports the
    // string given.
    if (gravity == AVLayerVideoGravityResizeAspectFill)
        setContentsGravity(kCAGravityResizeAspectFill);
    else if (gravity == AVLayerVideoGravityResize)
        setContentsGravity(kCAGravityResize);
    else
        setContentsGravity(kCAGravityResizeAspect);
}

AVCaptureConnection* AVCaptureVideoPreviewLayer::connection() const
{
    return m_session && !m_session->inputs().empty() ? m_connection.get() : nullptr;
}

void AVCaptureVideoPreviewLayer::showFrame(const CGImageRef& frame)
{
    setContents(frame);
}
