/*
 * Declares the settings row with a text field and the delegate interface that adds typed text to
 * the switch reports. There is no second delegate pointer: the one set on the base cell serves
 * both.
 */
#pragma once

#include "BaseView/JXBaseSetTableViewCell.h"

class UITextField;

class JXInputStringTableViewCellDelegate : public JXBaseSetTableViewCellDelegate {
public:
    virtual void inputTableViewCellDidInputString(const std::string& text, const std::shared_ptr<JXBaseSetCellModel>& cellModle) = 0;
};

// A settings row with a text field; every keystroke goes into the row's value text.
class JXInputStringTableViewCell : public JXBaseSetTableViewCell {
public:
    JXInputStringTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    const std::shared_ptr<UITextField>& textField() const { return m_textField; }
    std::shared_ptr<JXInputStringTableViewCellDelegate> inputDelegate() const
    {
        // Also null when the delegate implements only the base interface; typing then still
        // reaches the model, but nobody is told.
        return std::dynamic_pointer_cast<JXInputStringTableViewCellDelegate>(delegate());
    }

    void updateCellWithModel(const std::shared_ptr<JXBaseSetCellModel>& model) override;

private:
    void valueChanged();

    std::shared_ptr<UITextField> m_textField;
};
