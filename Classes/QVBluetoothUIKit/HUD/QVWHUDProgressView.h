#pragma once

// An indicator that shows a fraction from 0 to 1; the progress HUD passes its progress to any
// indicator that is one, custom views included.
class QVWHUDProgressView {
public:
    virtual ~QVWHUDProgressView() = default;
    virtual float progress() const = 0;
    virtual void setProgress(float progress) = 0;
};
