/*
 * Shows columns of texts as picker wheels under a bar with two buttons, and passes the button taps
 * to a weakly held delegate. The columns should be set before the view loads, because viewDidLoad
 * builds the views, records the first texts and does the one reload of the wheels. From then on
 * the picker asks this controller for counts and labels, which are read straight from the stored
 * columns.
 */
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

namespace {

// Only a preferred height: a presentation that works out its own frame, as JXPickerAnimator does
// from kSheetHeight, does not consult it.
constexpr CGFloat kPreferredHeight = 300;
constexpr CGFloat kButtonInset = 10;
constexpr CGFloat kFontSize = 18;

std::shared_ptr<UIButton> makeBarButton(const std::string& title)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kFontSize));
    // The divisors are floating point on purpose: 5 / 255.0 is about 0.02, whereas the integer
    // division 5 / 255 would give 0.
    button->setTitleColor(UIColor::colorWithRed(5 / 255.0, 125 / 255.0, 255 / 255.0, 1), UIControlStateNormal);
    return button;
}

} // namespace

void JXSetPickerViewController::setDataSoureAry(std::vector<std::vector<std::string>> columns)
{
    m_dataSoureAry = std::move(columns);
}

const std::shared_ptr<UIPickerView>& JXSetPickerViewController::pickerView()
{
    // Made once, with delegate and data source already in place, so rows can be chosen before the
    // view loads. sharedFrom(this) means the controller must already be owned by a shared_ptr, so
    // this cannot run from a constructor.
    if (!m_pickerView) {
        m_pickerView = UIPickerView::make();
        auto self = sharedFrom(this);
        m_pickerView->setDelegate(self);
        m_pickerView->setDataSource(self);
    }
    return m_pickerView;
}

const std::vector<std::string>& JXSetPickerViewController::selectAry()
{
    if (!m_selectAryBuilt) {
        m_selectAry.assign(m_dataSoureAry.size(), std::string());
        m_selectAryBuilt = true;
    }
    return m_selectAry;
}

void JXSetPickerViewController::selectRow(long row, long component, bool animated)
{
    pickerView()->selectRow(row, component, animated);
}

// Asks the wheel itself, so it also reflects rows chosen from code, unlike the row kept by
// pickerViewDidSelectRowInComponent.
long JXSetPickerViewController::selectedRowInComponent(long component)
{
    return pickerView()->selectedRowInComponent(component);
}

void JXSetPickerViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    setPreferredContentSize(CGSizeMake(UIScreen::mainScreen().bounds().size.width, kPreferredHeight));
    commonInit();
    selectAry();
    // Row 0 stands for each wheel's starting text; titleFor turns a wheel without rows into an
    // empty string instead of reading past its end.
    for (std::size_t i = 0; i < m_dataSoureAry.size(); ++i)
        m_selectAry[i] = titleFor(0, static_cast<long>(i));
    pickerView()->reloadAllComponents();
}

void JXSetPickerViewController::commonInit()
{
    m_btnBackView = UIView::make();
    m_btnBackView->setBackgroundColor(UIColor::colorWithWhite(0.95, 1));
    m_cancleBtn = makeBarButton("取消");
    m_sureBtn = makeBarButton("确定");
    auto self = sharedFrom(this);
    m_cancleBtn->addTarget(self, &JXSetPickerViewController::clickCancleBtn, UIControlEventTouchUpInside);
    m_sureBtn->addTarget(self, &JXSetPickerViewController::clickSureBtn, UIControlEventTouchUpInside);

    const auto& root = view();
    // The views must join the hierarchy before the constraints below, which relate them to one
    // another and need a common ancestor.
    root->addSubview(m_btnBackView);
    m_btnBackView->addSubview(m_sureBtn);
    m_btnBackView->addSubview(m_cancleBtn);
    root->addSubview(pickerView());

    UIView* bar = m_btnBackView.get();
    mas_makeConstraints(m_btnBackView, [&](MASConstraintMaker& make) {
        make.left().right().top().equalTo(root);
        make.height().equalTo(kButtonBarHeight);
    });
    mas_makeConstraints(m_cancleBtn, [&](MASConstraintMaker& make) {
        make.left().equalTo(mas_left(bar)).offset(kButtonInset);
        make.centerY().top().bottom().equalTo(bar);
        // A least width, not a fixed one, so a longer title can still widen its button.
        make.width().greaterThanOrEqualTo(kButtonLeastWidth);
    });
    mas_makeConstraints(m_sureBtn, [&](MASConstraintMaker& make) {
        make.right().equalTo(mas_right(bar)).offset(-kButtonInset);
        make.centerY().top().bottom().equalTo(bar);
        make.width().greaterThanOrEqualTo(kButtonLeastWidth);
    });
    mas_makeConstraints(pickerView(), [&](MASConstraintMaker& make) {
        make.left().right().equalTo(root);
        // The wheels stop above the home indicator. In a sheet 264 high with an inset of 34, they
        // get 264 - 43 - 34 = 187 points.
        make.bottom().equalTo(root).offset(-qv_homeIndicatorInset());
        make.top().equalTo(mas_bottom(bar));
    });
}

void JXSetPickerViewController::clickCancleBtn()
{
    // Holds the controller for the whole call, since dismissing it or the delegate's reaction may
    // drop the last other reference while *this is still in use.
    auto keep = sharedFrom(this);
    dismissViewControllerAnimated(true, [] { });
    if (auto delegate = m_delegate.lock())
        delegate->pickerViewControllerCanceld(*this);
}

void JXSetPickerViewController::clickSureBtn()
{
    // Unlike cancel, this leaves the sheet up: the delegate can still read the wheels and then has
    // to dismiss it. With no living delegate the tap has no effect.
    auto keep = sharedFrom(this);
    if (auto delegate = m_delegate.lock())
        delegate->pickerViewControllerDidSelect(*this);
}

std::string JXSetPickerViewController::titleFor(long row, long component) const
{
    // Both indexes are checked while still signed; a negative one cast to size_t would become a
    // huge index. With columns {"A", "B"} and {}, row 1 of column 0 gives "B" and row 0 of column
    // 1 gives "".
    if (component < 0 || component >= static_cast<long>(m_dataSoureAry.size()))
        return {};
    const auto& rows = m_dataSoureAry[static_cast<std::size_t>(component)];
    if (row < 0 || row >= static_cast<long>(rows.size()))
        return {};
    return rows[static_cast<std::size_t>(row)];
}

long JXSetPickerViewController::numberOfComponentsInPickerView(UIPickerView&)
{
    return static_cast<long>(m_dataSoureAry.size());
}

long JXSetPickerViewController::pickerViewNumberOfRowsInComponent(UIPickerView&, long component)
{
    if (component < 0 || component >= static_cast<long>(m_dataSoureAry.size()))
        return 0;
    return static_cast<long>(m_dataSoureAry[static_cast<std::size_t>(component)].size());
}

std::optional<std::string> JXSetPickerViewController::pickerViewTitleForRowForComponent(UIPickerView&, long row, long component)
{
    return titleFor(row, component);
}

std::shared_ptr<UIView> JXSetPickerViewController::pickerViewViewForRowForComponentReusingView(UIPickerView&, long row, long component,
    const std::shared_ptr<UIView>& reusing)
{
    // The cast yields null both when nothing is offered for reuse and when the view is no label,
    // so either case builds a new one.
    auto label = std::dynamic_pointer_cast<UILabel>(reusing);
    if (!label) {
        label = UILabel::make();
        label->setTextColor(UIColor::blackColor());
        label->setTextAlignment(NSTextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setBackgroundColor(UIColor::clearColor());
        label->setFont(UIFont::systemFontOfSize(kFontSize));
    }
    // Set on every call, because a reused label still carries the text of its former row.
    label->setText(titleFor(row, component));
    return label;
}

void JXSetPickerViewController::pickerViewDidSelectRowInComponent(UIPickerView&, long row, long component)
{
    // Only the latest turn is kept, so with several wheels each one's row has to come from
    // selectedRowInComponent. Both fields start at 0, which looks the same as the user having
    // picked the first row of the first wheel. The texts in m_selectAry are not updated here.
    m_selectComponent = static_cast<unsigned long>(component);
    m_selectRow = static_cast<unsigned long>(row);
}
