#pragma once

#include "UIView.h"

#include <memory>
#include <optional>
#include <string>

class UIImageView;
class UILabel;
class UITableViewCellEditControl;
class UITableViewCellReorderControl;

enum class UITableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class UITableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class UITableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3, DetailButton = 4 };
enum class UITableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

// One row of a table: a content view holding the text, detail and image views of its style,
// an accessory on the right, and the selection background. The table dequeues cells by reuse
// identifier; prepareForReuse runs before a cell shows another row.
class UITableViewCell : public UIView {
public:
    static constexpr CGFloat kMargin = 15;
    static constexpr double kSelectionFadeDuration = 0.25;

    static std::shared_ptr<UITableViewCell> make(UITableViewCellStyle style = UITableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::nullopt)
    {
        return std::make_shared<UITableViewCell>(style, std::move(reuseIdentifier));
    }
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default, std::optional<std::string> reuseIdentifier = std::nullopt);
    ~UITableViewCell() override;

    UITableViewCellStyle style() const { return m_style; }
    const std::optional<std::string>& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::optional<std::string> identifier) { m_reuseIdentifier = std::move(identifier); }
    virtual void prepareForReuse() { }

    // --- Content ---
    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    // Made on first use, inside the content view.
    std::shared_ptr<UILabel> textLabel();
    // None for the default style.
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    // A light grey view unless set; shown while selected or highlighted.
    std::shared_ptr<UIView> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);

    // --- Accessory ---
    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    // Replaces the accessory type's mark when set.
    const std::shared_ptr<UIView>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIView>& editingAccessoryView() const { return m_editingAccessoryView; }
    void setEditingAccessoryView(std::shared_ptr<UIView> view);

    // --- State ---
    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // Whether editing shows the tick mark; the table sets it from its selection mode.
    bool showsEditControl() const { return m_showsEditControl; }
    void setShowsEditControl(bool shows);
    // Whether editing shows the grip to drag the row by; the table sets it from its data source.
    bool showsReorderControl() const { return m_showsReorderControl; }
    void setShowsReorderControl(bool shows);
    const std::shared_ptr<UITableViewCellReorderControl>& reorderControl() const { return m_reorderControl; }
    bool shouldIndentWhileEditing() const { return m_shouldIndentWhileEditing; }
    void setShouldIndentWhileEditing(bool indent);

    // --- Separator, drawn by the cell for its table ---
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(UIEdgeInsets inset);
    bool isSeparatorHidden() const;
    void setSeparatorHidden(bool hidden);

    void layoutSubviews() override;

private:
    void updateSelectionBackground(bool animated);
    void updateEditControl();
    void layoutContent(const CGRect& rect);
    std::shared_ptr<UIView> currentAccessory();

    UITableViewCellStyle m_style;
    std::optional<std::string> m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    std::shared_ptr<UILabel> m_detailTextLabel;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    std::shared_ptr<UIView> m_accessoryView;
    std::shared_ptr<UIView> m_editingAccessoryView;
    // The mark drawn for the accessory type, while no accessory view is set.
    std::shared_ptr<UILabel> m_accessoryMark;
    std::shared_ptr<UIView> m_shownAccessory;
    std::shared_ptr<UITableViewCellEditControl> m_editControl;
    std::shared_ptr<UITableViewCellReorderControl> m_reorderControl;
    std::shared_ptr<UIView> m_separator;
    UIEdgeInsets m_separatorInset { 0, kMargin, 0, 0 };
    UITableViewCellAccessoryType m_accessoryType { UITableViewCellAccessoryType::None };
    UITableViewCellSelectionStyle m_selectionStyle { UITableViewCellSelectionStyle::Default };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_editing { false };
    bool m_showsEditControl { false };
    bool m_showsReorderControl { false };
    bool m_shouldIndentWhileEditing { true };
};
