#pragma once

#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundState.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundViewDelegate.h"
#include "uikit/UIView.h"

#include <memory>
#include <optional>
#include <string>

class MASConstraint;
class QVWGSTVBVFailedView;
class QVWGSTVBVLoadingView;
class QVWGSTVBVNoDateView;
class UIButton;
class UIImage;

// The placeholder behind a table or a web page while there is nothing to show: loading,
// failed with a reload button, or no data; a state change cross-fades the three.
class QVWGSTableViewBackgroundView : public UIView {
public:
    static constexpr double kFadeDuration = 0.25;

    static std::shared_ptr<QVWGSTableViewBackgroundView> make(const CGRect& frame = CGRectZero);
    explicit QVWGSTableViewBackgroundView(const CGRect& frame);

    std::shared_ptr<QVWGSTableViewBackgroundViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWGSTableViewBackgroundViewDelegate>& delegate) { m_delegate = delegate; }
    QVWGSTableViewBackgroundState currentState() const { return m_currentState; }
    UIEdgeInsets edgeInsets() const { return m_edgeInsets; }
    // Insets of the content inside this view.
    void setEdgeInsets(UIEdgeInsets insets);

    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    const std::shared_ptr<QVWGSTVBVFailedView>& failedView() const { return m_failedView; }
    const std::shared_ptr<QVWGSTVBVLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QVWGSTVBVNoDateView>& noDataView() const { return m_noDataView; }

    // A nil message keeps the texts shown before; showing the state already shown changes nothing.
    void showMessage(const std::optional<std::string>& message, QVWGSTableViewBackgroundState state);
    void setIconImageForNoDataView(std::shared_ptr<UIImage> image);

    void updateConstraints() override;

private:
    void backgroundButtonTapped(UIButton* sender);
    void tryReload(UIButton* sender);

    std::weak_ptr<QVWGSTableViewBackgroundViewDelegate> m_delegate;
    QVWGSTableViewBackgroundState m_currentState { QVWGSTableViewBackgroundState::Nothing };
    UIEdgeInsets m_edgeInsets;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<QVWGSTVBVFailedView> m_failedView;
    std::shared_ptr<QVWGSTVBVLoadingView> m_loadingView;
    std::shared_ptr<QVWGSTVBVNoDateView> m_noDataView;
    std::shared_ptr<MASConstraint> m_contentEdges;
    bool m_hasAddedConstraints { false };
};
