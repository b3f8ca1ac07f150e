#pragma once

#include "uikit/UIView.h"

#include <memory>
#include <optional>
#include <string>

class QVWRefreshControlAnimationView;

// The footer's own loading view: the three loading dots in its middle.
class FYRLoadMoreControlLoadingView : public UIView {
public:
    static std::shared_ptr<FYRLoadMoreControlLoadingView> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<FYRLoadMoreControlLoadingView>(frame);
    }
    explicit FYRLoadMoreControlLoadingView(const CGRect& frame);

    const std::shared_ptr<QVWRefreshControlAnimationView>& animationView() const { return m_animationView; }
    // Kept for owners that show it themselves; the view draws only the dots.
    const std::optional<std::string>& loadingTitle() const { return m_loadingTitle; }
    void setLoadingTitle(std::optional<std::string> title) { m_loadingTitle = std::move(title); }

    void startLoading();
    void stopLoading();

    void layoutSubviews() override;

private:
    std::shared_ptr<QVWRefreshControlAnimationView> m_animationView;
    std::optional<std::string> m_loadingTitle;
};
