#pragma once

#include "QVBluetoothUIKit/BaseView/QVRandomCodeInputViewDelegate.h"
#include "QVBluetoothUIKit/BaseView/QVWRCIVInputCell.h"
#include "QVBluetoothUIKit/BaseView/QVWRCIVInputOnlyTextField.h"
#include "uikit/UITextFieldDelegate.h"
#include "uikit/UIView.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class UIColor;
class UIFont;

// A row of boxes, one per digit of a short numeric code, fed by a hidden number-pad field:
// each key fills the current box and moves on; when the last box is filled the delegate gets
// the whole code. Keys outside acceptableCode are refused.
class QVRandomCodeInputView : public UIView, public UITextFieldDelegate {
public:
    static std::shared_ptr<QVRandomCodeInputView> initWithCodeLength(long length, CGSize cellSize, CGFloat interItemSpace);
    // Use initWithCodeLength: the hidden field needs the finished view as its delegate.
    QVRandomCodeInputView(long length, CGSize cellSize, CGFloat interItemSpace);

    // At 0, 0: length boxes with gaps between them.
    static CGRect frameForCodeLength(long length, CGSize cellSize, CGFloat interItemSpace);

    std::shared_ptr<QVRandomCodeInputViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVRandomCodeInputViewDelegate>& delegate) { m_delegate = delegate; }
    const std::set<std::string>& acceptableCode() const { return m_acceptableCode; }
    void setAcceptableCode(std::set<std::string> codes) { m_acceptableCode = std::move(codes); }
    // Stored, and given to every box's label.
    const std::shared_ptr<UIFont>& font() const { return m_font; }
    void setFont(std::shared_ptr<UIFont> font);
    const std::shared_ptr<UIColor>& textColor() const { return m_textColor; }
    void setTextColor(std::shared_ptr<UIColor> color);

    const std::shared_ptr<QVWRCIVInputOnlyTextField>& eventCaptureTextView() const { return m_eventCaptureTextView; }
    const std::shared_ptr<UIView>& coverView() const { return m_coverView; }
    const std::vector<std::shared_ptr<QVWRCIVInputCell>>& inputCells() const { return m_inputCells; }
    const std::shared_ptr<QVWRCIVInputCell>& currentInputCell() const { return m_currentInputCell; }
    long codeLenth() const { return m_codeLenth; }
    CGSize cellSize() const { return m_cellSize; }
    int interItemSpace() const { return m_interItemSpace; }

    void showKeyboard();
    void hideKeyboard();
    // Empties every box, starts again from the first, and shows the keyboard.
    void clearAndReset();

    std::shared_ptr<QVWRCIVInputCell> nextInputCellWithCurrentInputCell(const QVWRCIVInputCell* cell) const;
    std::shared_ptr<QVWRCIVInputCell> previousInputCellWithCurrentInputCell(const QVWRCIVInputCell* cell) const;
    static std::shared_ptr<QVWRCIVInputCell> generateInputCellWithFrame(const CGRect& frame);

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

    // UITextFieldDelegate
    bool textFieldShouldBeginEditing(UITextField&) override;
    bool textField(UITextField&, NSRange range, const std::string& replacement) override;

private:
    bool isAcceptable(const std::string& replacement) const;
    long indexOfCell(const QVWRCIVInputCell* cell) const;
    void reportResult();

    std::weak_ptr<QVRandomCodeInputViewDelegate> m_delegate;
    std::set<std::string> m_acceptableCode;
    std::shared_ptr<UIFont> m_font;
    std::shared_ptr<UIColor> m_textColor;
    std::shared_ptr<QVWRCIVInputOnlyTextField> m_eventCaptureTextView;
    std::shared_ptr<UIView> m_coverView;
    std::vector<std::shared_ptr<QVWRCIVInputCell>> m_inputCells;
    std::shared_ptr<QVWRCIVInputCell> m_currentInputCell;
    long m_codeLenth;
    CGSize m_cellSize;
    int m_interItemSpace;
};
