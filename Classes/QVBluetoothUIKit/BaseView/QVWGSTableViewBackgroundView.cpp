/*
 * Keeps three stacked placeholder views in one inset content view and picks the visible one
 * through alpha. showMessage drives the state, while taps on the background buttons and the reload
 * button travel the other way, to a weakly held delegate. Creation through make is what connects
 * those buttons.
 */
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVFailedView.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLoadingView.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVNoDateView.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UILabel.h"

// The targets take a shared pointer to the view, which does not exist yet inside the constructor,
// so the buttons are wired here. A view constructed directly would have buttons that report
// nothing.
std::shared_ptr<QVWGSTableViewBackgroundView> QVWGSTableViewBackgroundView::make(const CGRect& frame)
{
    auto view = std::make_shared<QVWGSTableViewBackgroundView>(frame);
    for (const auto& button : { view->m_failedView->backgroundButton(), view->m_loadingView->backgroundButton(), view->m_noDataView->backgroundButton() })
        button->addTarget(view, &QVWGSTableViewBackgroundView::backgroundButtonTapped, UIControlEventTouchUpInside);
    view->m_failedView->reloadButton()->addTarget(view, &QVWGSTableViewBackgroundView::tryReload, UIControlEventTouchUpInside);
    return view;
}

QVWGSTableViewBackgroundView::QVWGSTableViewBackgroundView(const CGRect& frame)
    : UIView(frame)
    , m_contentView(UIView::make())
    , m_failedView(QVWGSTVBVFailedView::make())
    , m_loadingView(QVWGSTVBVLoadingView::make())
    , m_noDataView(QVWGSTVBVNoDateView::make())
{
    addSubview(m_contentView);
    for (const std::shared_ptr<UIView>& child : { std::shared_ptr<UIView>(m_failedView), std::shared_ptr<UIView>(m_loadingView), std::shared_ptr<UIView>(m_noDataView) }) {
        // All three start invisible, matching the initial state Nothing.
        child->setAlpha(0);
        m_contentView->addSubview(child);
    }
}

// Insets set before the first constraint pass are just stored, and updateConstraints picks them
// up. After it, the kept edge constraint is changed and a layout requested.
void QVWGSTableViewBackgroundView::setEdgeInsets(UIEdgeInsets insets)
{
    if (!setIfChanged(m_edgeInsets, insets))
        return;
    if (m_contentEdges) {
        m_contentEdges->insets(insets);
        setNeedsLayout();
    }
}

void QVWGSTableViewBackgroundView::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        mas_makeConstraints(m_contentView, [this](MASConstraintMaker& make) { m_contentEdges = make.edges().equalTo(this).insets(m_edgeInsets); });
        for (const auto& child : m_contentView->subviews())
            mas_makeConstraints(child, [this](MASConstraintMaker& make) { make.edges().equalTo(m_contentView); });
    }
    UIView::updateConstraints();
}

// The state Nothing matches none of the three comparisons, so all of them fade out.
void QVWGSTableViewBackgroundView::showMessage(const std::optional<std::string>& message, QVWGSTableViewBackgroundState state)
{
    if (state == m_currentState)
        return;
    UIView::animateWithDuration(kFadeDuration, 0, UIViewAnimationOptionCurveEaseOut,
        [this, state] {
            m_failedView->setAlpha(state == QVWGSTableViewBackgroundState::Failed ? 1 : 0);
            m_loadingView->setAlpha(state == QVWGSTableViewBackgroundState::Loading ? 1 : 0);
            m_noDataView->setAlpha(state == QVWGSTableViewBackgroundState::NoData ? 1 : 0);
        },
        nullptr);
    m_loadingView->startAnimation();
    // Both texts are set whatever the state. After NoData with "Empty", a change to Failed without
    // a message shows "Empty" there too.
    if (message) {
        m_failedView->hintLabel()->setText(message);
        m_noDataView->setUpWithMessage(message);
    }
    m_currentState = state;
}

void QVWGSTableViewBackgroundView::setIconImageForNoDataView(std::shared_ptr<UIImage> image)
{
    m_noDataView->setUpIconImage(std::move(image));
}

// The background buttons of all three views end up here. Locking keeps the delegate alive during
// the call; if it is gone, the tap is dropped.
void QVWGSTableViewBackgroundView::backgroundButtonTapped(UIButton*)
{
    if (auto delegate = m_delegate.lock())
        delegate->gsBackgroundViewDidTappedBackground(*this);
}

void QVWGSTableViewBackgroundView::tryReload(UIButton*)
{
    if (auto delegate = m_delegate.lock())
        delegate->gsBackgroundViewDidTriggerReload(*this);
}
