#pragma once

#include "QVBluetoothUIKit/ValuePickers/JXSetPickerDelegate.h"
#include "uikit/UIPickerView.h"
#include "uikit/UIViewController.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;

// A bottom sheet of wheels of texts under a cancel and a confirm button. It knows nothing of
// what the texts mean: its delegate reads the chosen rows when confirm is tapped.
class JXSetPickerViewController : public UIViewController, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    static constexpr CGFloat kButtonBarHeight = 43;
    // A fingertip's width for the two short titles.
    static constexpr CGFloat kButtonLeastWidth = 44;
    static constexpr CGFloat kRowHeight = 26;

    static std::shared_ptr<JXSetPickerViewController> make() { return std::make_shared<JXSetPickerViewController>(); }

    // One entry per wheel, each the texts of its rows.
    const std::vector<std::vector<std::string>>& dataSoureAry() const { return m_dataSoureAry; }
    void setDataSoureAry(std::vector<std::vector<std::string>> columns);
    std::shared_ptr<JXSetPickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<JXSetPickerDelegate>& delegate) { m_delegate = delegate; }

    // Built on first use, also before the view loads.
    const std::shared_ptr<UIPickerView>& pickerView();
    const std::shared_ptr<UIView>& btnBackView() const { return m_btnBackView; }
    const std::shared_ptr<UIButton>& cancleBtn() const { return m_cancleBtn; }
    const std::shared_ptr<UIButton>& sureBtn() const { return m_sureBtn; }
    // The first text of each wheel once the view has loaded ("" for a wheel without rows).
    const std::vector<std::string>& selectAry();
    // The wheel and row the user last turned to; rows chosen from code do not count.
    unsigned long selectComponent() const { return m_selectComponent; }
    unsigned long selectRow() const { return m_selectRow; }

    void selectRow(long row, long component, bool animated);
    long selectedRowInComponent(long component);

    void clickCancleBtn();
    void clickSureBtn();

    void viewDidLoad() override;

    // UIPickerViewDataSource, UIPickerViewDelegate
    long numberOfComponentsInPickerView(UIPickerView&) override;
    long pickerViewNumberOfRowsInComponent(UIPickerView&, long component) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(UIPickerView&, long row, long component) override;
    std::optional<CGFloat> pickerViewRowHeightForComponent(UIPickerView&, long) override { return kRowHeight; }
    std::shared_ptr<UIView> pickerViewViewForRowForComponentReusingView(UIPickerView&, long row, long component,
        const std::shared_ptr<UIView>& reusing) override;
    void pickerViewDidSelectRowInComponent(UIPickerView&, long row, long component) override;

private:
    void commonInit();
    std::string titleFor(long row, long component) const;

    std::vector<std::vector<std::string>> m_dataSoureAry;
    std::weak_ptr<JXSetPickerDelegate> m_delegate;
    std::shared_ptr<UIPickerView> m_pickerView;
    std::shared_ptr<UIView> m_btnBackView;
    std::shared_ptr<UIButton> m_cancleBtn;
    std::shared_ptr<UIButton> m_sureBtn;
    std::vector<std::string> m_selectAry;
    bool m_selectAryBuilt { false };
    unsigned long m_selectComponent { 0 };
    unsigned long m_selectRow { 0 };
};
