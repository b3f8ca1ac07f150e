#pragma once

#include "uikit/UITableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class UITextField;
class UITextFieldDelegate;

// The alarm text row of the alarm editor: a text field that takes texts of fewer than 100
// UTF-16 units, typed or pasted, and reports each accepted edit.
class JXAddEventToRemindContentTableViewCell : public UITableViewCell {
public:
    static constexpr std::size_t kLongestText = 99;

    JXAddEventToRemindContentTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier);

    const std::shared_ptr<UITextField>& textView() const { return m_textView; }
    const std::function<void(const std::string&)>& textViewDidChangeBlock() const { return m_textViewDidChangeBlock; }
    void setTextViewDidChangeBlock(std::function<void(const std::string&)> block) { m_textViewDidChangeBlock = std::move(block); }

private:
    class TextLimit;

    std::shared_ptr<UITextField> m_textView;
    // The field holds its delegate weakly; the cell keeps it.
    std::shared_ptr<UITextFieldDelegate> m_textLimit;
    std::function<void(const std::string&)> m_textViewDidChangeBlock;
};
