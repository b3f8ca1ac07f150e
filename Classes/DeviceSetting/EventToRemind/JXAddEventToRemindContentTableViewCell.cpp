#include "DeviceSetting/EventToRemind/JXAddEventToRemindContentTableViewCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "foundation/NSString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UITextField.h"
#include "uikit/UITextFieldDelegate.h"

class JXAddEventToRemindContentTableViewCell::TextLimit : public UITextFieldDelegate {
public:
    explicit TextLimit(JXAddEventToRemindContentTableViewCell& cell)
        : m_cell(cell)
    {
    }

    bool textField(UITextField& field, NSRange range, const std::string& replacement) override
    {
        const std::string text = stringByReplacingCharactersInRange(field.text(), range, replacement);
        if (utf16Length(text) > kLongestText)
            return false;
        if (m_cell.m_textViewDidChangeBlock)
            m_cell.m_textViewDidChangeBlock(text);
        return true;
    }

private:
    // The cell owns this object, so it never outlives the cell.
    JXAddEventToRemindContentTableViewCell& m_cell;
};

JXAddEventToRemindContentTableViewCell::JXAddEventToRemindContentTableViewCell(UITableViewCellStyle style,
    std::optional<std::string> reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_textView = UITextField::make();
    m_textLimit = std::make_shared<TextLimit>(*this);
    m_textView->setDelegate(m_textLimit);
    m_textView->setPlaceholder("请输入提醒内容");
    m_textView->setTextColor(UIColor::colorWithRed(163 / 255.0, 163 / 255.0, 163 / 255.0, 1));
    m_textView->setFont(UIFont::systemFontOfSize(16));
    const auto& content = contentView();
    content->addSubview(m_textView);
    mas_makeConstraints(m_textView, [&](MASConstraintMaker& make) {
        make.top().bottom().equalTo(content);
        make.left().equalTo(content).offset(10);
        make.right().equalTo(content).offset(-15);
    });
}
