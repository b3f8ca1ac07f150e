/*
 * Adds a text field to the settings row and keeps the row's model in step with it. Updating the
 * cell copies the model's value text into the field; typing writes it back and then tells the
 * delegate.
 */
#include "BaseView/JXInputStringTableViewCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "uikit/UILabel.h"
#include "uikit/UISwitch.h"
#include "uikit/UITextField.h"

JXInputStringTableViewCell::JXInputStringTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : JXBaseSetTableViewCell(style, std::move(reuseIdentifier))
{
    m_textField = UITextField::make();
    m_textField->setPlaceholder("请输入appid");
    m_textField->setText("");
    const auto& content = contentView();
    content->addSubview(m_textField);
    mas_makeConstraints(m_textField, [&](MASConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.leading().equalTo(mas_trailing(titleLabel())).offset(20);
        // The field ends where the switch begins. A hidden view still takes part in the layout, so
        // this holds whether or not the switch shows.
        make.trailing().equalTo(mas_leading(switchControl()));
    });
    // The cell owns the field, so the field's block never outlives the cell it points at.
    m_textField->addAction([this](UIControl&) { valueChanged(); }, UIControlEventEditingChanged);
}

void JXInputStringTableViewCell::updateCellWithModel(const std::shared_ptr<JXBaseSetCellModel>& model)
{
    JXBaseSetTableViewCell::updateCellWithModel(model);
    // Has to come after the base call, which unhides this label for the styles with a value; the
    // field shows the same text.
    subContentLabel()->setHidden(true);
    m_textField->setText(model ? model->subStr : "");
}

void JXInputStringTableViewCell::valueChanged()
{
    std::string text = m_textField->text();
    // The model is written first, so the delegate already finds the new text in it.
    if (const auto& model = cellModel())
        model->subStr = text;
    if (auto delegate = inputDelegate())
        delegate->inputTableViewCellDidInputString(text, cellModel());
}
