#pragma once

#include "DeviceBind/QVWEnterRandomCodeViewDelegate.h"
#include "QVBluetoothUIKit/BaseView/QVRandomCodeInputViewDelegate.h"
#include "uikit/UIView.h"

#include <memory>
#include <optional>
#include <string>

class MASConstraint;
class QVRandomCodeInputView;
class QVWGradientView;
class UIActivityIndicatorView;
class UILabel;
struct NSNotification;

// The panel where the user types the random code a wristband shows: a row of digit boxes
// over a hint with an optional spinner. While the user types, the row moves up when the
// keyboard would cover it.
class QVWEnterRandomCodeView : public UIView, public QVRandomCodeInputViewDelegate {
public:
    static constexpr int kDefaultCodeLength = 4;
    static constexpr CGFloat kHintSpinnerShift = 10.5;

    // Use these: the digit row and the keyboard observers need the finished view.
    static std::shared_ptr<QVWEnterRandomCodeView> initWithCodeLength(int codeLength, const CGRect& frame);
    static std::shared_ptr<QVWEnterRandomCodeView> initWithFrame(const CGRect& frame) { return initWithCodeLength(kDefaultCodeLength, frame); }
    explicit QVWEnterRandomCodeView(const CGRect& frame = CGRectZero);
    ~QVWEnterRandomCodeView() override;

    // The distance from the digit row's bottom to the view's bottom with no keyboard in the way.
    static CGFloat inputViewBottomToViewBottomMinOffset();

    std::shared_ptr<QVWEnterRandomCodeViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWEnterRandomCodeViewDelegate>& delegate) { m_delegate = delegate; }

    void setHintContent(const std::optional<std::string>& text, bool showActivityIndicator);
    void showKeyboard();
    void hideKeyboard();
    // Empties every digit and brings the keyboard up for the first one.
    void clearAndReset();
    // A new digit row of that many digits.
    void reloadInputViewWithLength(int length);

    int codeLength() const { return m_codeLength; }
    const std::shared_ptr<QVRandomCodeInputView>& inputView() const { return m_inputView; }
    const std::shared_ptr<UILabel>& hintContentLabel() const { return m_hintContentLabel; }
    const std::shared_ptr<UIActivityIndicatorView>& activityIndicator() const { return m_activityIndicator; }
    const std::shared_ptr<QVWGradientView>& gradientView() const { return m_gradientView; }
    bool shouldhandleKeyboradEvents() const { return m_shouldhandleKeyboradEvents; }
    CGFloat currentInputViewBottomToViewBottomOffset() const { return m_currentInputViewBottomToViewBottomOffset; }

    void updateConstraints() override;

    void randomCodeInoputViewWillBeginEditing(QVRandomCodeInputView& inputView) override;
    void randomCodeInoputView(QVRandomCodeInputView& inputView, const std::string& code) override;

private:
    void commonInit();
    void initializedPrivateViews();
    std::shared_ptr<QVRandomCodeInputView> makeInputView(int length);
    void hanldeKeyboardWillShowNotification(const NSNotification& notification);
    void hanldeKeyboardWillHideNotification(const NSNotification& notification);
    // Moves the row's bottom to that offset, animated as the keyboard notification says.
    void moveInputViewBottomToOffset(CGFloat offset, const NSNotification& notification);

    std::weak_ptr<QVWEnterRandomCodeViewDelegate> m_delegate;
    int m_codeLength { kDefaultCodeLength };
    std::shared_ptr<QVRandomCodeInputView> m_inputView;
    std::shared_ptr<UILabel> m_hintContentLabel;
    std::shared_ptr<UIActivityIndicatorView> m_activityIndicator;
    std::shared_ptr<QVWGradientView> m_gradientView;
    std::shared_ptr<MASConstraint> m_inputViewBottomConstraint;
    std::shared_ptr<MASConstraint> m_hintCenterXConstraint;
    bool m_hasAddedConstraints { false };
    bool m_shouldhandleKeyboradEvents { false };
    bool m_hasAddedKeybordNotificationObservers { false };
    CGFloat m_currentInputViewBottomToViewBottomOffset { 0 };
};
