/*
 * Decides which inspection findings are already known and explained, so that a caller is left with
 * the others. A fixed table holds one row per accepted finding, with the conditions it must meet,
 * the largest distance allowed and a reason in words. unaccepted() tests each finding against the
 * table through accepts() and drops it as soon as one row takes it. Conditions that a row leaves
 * empty do not restrict it, so a row is as wide as its omissions. The named lists of screens and
 * the shared reasons exist to be copied into several rows or to keep long ones readable.
 */
#include "support/AcceptedFinding.h"

#include <algorithm>

namespace {

// Rounding of layout and of text measurement.
constexpr CGFloat kRounding = 0.5;

// An empty field in the row accepts any value, but the reverse does not hold: a row that names a
// text refuses a finding whose text is empty. The comparison is exact, without prefixes or case
// folding, so a changed caption needs its row changed too.
bool matches(const std::string& field, const std::string& value)
{
    return field.empty() || field == value;
}

// The list form of the same rule: an empty list stands for every name, otherwise one entry must be
// equal. Emptying a row's list of screens therefore widens the row to all screens instead of
// switching it off; to retire a row, delete it.
bool among(const std::vector<std::string>& names, const std::string& name)
{
    return names.empty() || std::ranges::find(names, name) != names.end();
}

// Shared by the rows for long device names. Those rows name no screen, so they hold wherever the
// name is shown, but each is tied to one exact text and its own bound, 210 for the longer names
// and 70 for the shortest. Another sample name that gets cut needs a row of its own.
const std::string kLongDeviceName = "a device's name is the user's own and may be of any length; the row gives it the room before the arrow, "
                                    "keeps it at 18 points and ends it with an ellipsis";

// The screens of the kit's picker sheet: the inspection's and the demo's pictures of it.
const std::vector<std::string> kPickerSheets = { "setting-119-sheet", "setting-163-editor-time-sheet", "setting-163-editor-vibration-sheet",
    "setting-165-sheet", "setting-168-sheet", "setting-179-sheet", "heart-rate-zones-sheet", "heart-rate-zones-age-sheet", "night-mode-time-wheel",
    "do-not-disturb-time-wheel", "goal-on-the-picker-sheet", "pool-length-wheel", "heart-rate-zones-age-wheel" };
// The alarm editor and the heart-rate zones, with or without their sheets.
const std::vector<std::string> kAlarmEditor = { "setting-163-editor", "setting-163-editor-time-sheet", "setting-163-editor-vibration-sheet", "alarm-editor" };
// Three of these four screens are also in kPickerSheets, whose row for the confirm button has the
// same conditions as the one for this list. That row alone would cover the sheets; the plain
// "heart-rate-zones" screen is accepted only through this list.
const std::vector<std::string> kZones = { "heart-rate-zones", "heart-rate-zones-sheet", "heart-rate-zones-age-sheet", "heart-rate-zones-age-wheel" };
// The kit's wheel pickers a host opens.
const std::vector<std::string> kKitPickers = { "picker-time", "picker-gender", "picker-heart-rate", "picker-heart-rate-range", "picker-hour-of-day",
    "picker-hours", "value-picker", "wheel-picker" };
// The reason given by the rows for the alarm editor's and the zones' Chinese captions. It is
// explanation only: what limits those rows is their exact text, so another Chinese caption on the
// same screens is still reported.
const std::string kFixedChinese = "the setting screens' own texts are the framework's fixed Chinese in every language";
// Used by two rows, one for the language of the action button's caption and one for the height of
// the guide link. The link's bound of 27 corresponds to a control 17 high, 44 - 27, and holds at
// the two sizes that row lists.
const std::vector<std::string> kBindingSucceeded = { "binding-succeeded", "wristband-bound", "second-wristband-bound" };
// The host's tables with the kit's refresh header above their rows.
const std::vector<std::string> kRefreshTables = { "table-loading", "table-without-records", "pull-to-refresh", "load-more-footer", "swipe-buttons",
    "refresh-syncing", "refresh-failed", "refresh-completed", "load-more-loading", "load-more-failed" };
// The data pages' native title over the page.
const std::vector<std::string> kDataPages = { "data-page-steps", "data-page-blood-pressure", "data-page-heart-rate", "data-page-weight",
    "data-page-sleep", "a-page-s-alert", "picture-menu", "the-qr-link" };
// Two rows use this list for the same text field, one for being covered and one for being small.
// Both are needed because a row has exactly one kind. The second allows 4 points, which means a
// field no smaller than about 40.
const std::vector<std::string> kBindingCode = { "binding-code", "binding-code-wrong", "random-code-for-wristband", "code-refused",
    "random-code-for-second-wristband" };

} // namespace

// All conditions must hold together. The kind is compared directly and has no value that means
// "any", and the overhang is an upper limit, so a fault that shrinks stays accepted while one that
// grows is reported again. With a bound of 27 the rounding allowance lets 27.5 pass and refuses
// 30. The finding's rectangle is not looked at, so a view may move without leaving its row.
bool AcceptedFinding::accepts(const std::string& screen, const ScreenFinding& finding, const std::string& size, const std::string& language) const
{
    // Sizes and languages are compared as plain strings, so callers must spell them as the table
    // does, for instance "320x568" and "ru".
    return kind == finding.kind && among(screens, screen) && matches(viewClass, finding.viewClass) && matches(within, finding.within)
        && matches(text, finding.text) && finding.overhang <= overhang + kRounding && among(sizes, size) && among(languages, language);
}

// The findings are taken by value and filtered in place, so a caller that passes a named vector
// keeps its own list. Those that remain keep their order, and an empty result means that each
// finding was matched by some row. A row that matches nothing goes unmentioned here.
std::vector<ScreenFinding> AcceptedFinding::unaccepted(
    std::vector<ScreenFinding> findings, const std::string& screen, const std::string& size, const std::string& language)
{
    // One row has to accept the finding by itself; the screen of one row and the bound of another
    // do not add up. Where several rows fit the same view, the widest bound decides. A single row
    // may also take any number of findings on a screen.
    std::erase_if(findings, [&](const ScreenFinding& finding) {
        return std::ranges::any_of(table(), [&](const AcceptedFinding& row) { return row.accepts(screen, finding, size, language); });
    });
    return findings;
}

// The rows are built on the first call and live until the program ends, so the returned reference
// stays valid. They copy the lists and reasons above, so the first call must come after this
// file's constants have been initialized, not from another file's static initializer. Row order
// has no effect on the outcome. Rows may overlap: the version text on "new-firmware" fits both its
// own row and the later one for that screen's labels, so deleting one of them need not bring the
// finding back.
const std::vector<AcceptedFinding>& AcceptedFinding::table()
{
    // Designated initializers must follow the order in which the members are declared: screens,
    // kind, viewClass, within, text, overhang, sizes, languages, reason. For small controls the
    // bound is 44 less the shorter side: a switch 31 high gives 13, a bar button 20 wide gives 24,
    // a confirm button 30 high gives 14. When adding a row, name the screen, class and text as
    // closely as possible and take the bound from the measured distance, since a row without
    // screens, such as the one for the switch, applies everywhere.
    static const std::vector<AcceptedFinding> rows = {
        { .kind = ScreenFindingKind::SmallControl, .viewClass = "UISwitch", .overhang = 13,
            .reason = "the platform's switch is 51 x 31 and takes touches on its own; no screen gives it another size" },
        { .kind = ScreenFindingKind::SmallControl, .viewClass = "UIButton", .within = "QVWCustomBarButtonView", .overhang = 24,
            .reason = "a bar item's button is 20 x 40 by the bar-item layout; the bar's 44 high row takes the touch" },
        { .screens = kPickerSheets, .kind = ScreenFindingKind::SmallControl, .viewClass = "UIButton", .overhang = 1,
            .reason = "the picker's button bar is 43 high by its layout; the buttons are at least 44 wide" },
        { .screens = kPickerSheets, .kind = ScreenFindingKind::OtherLanguage, .viewClass = "UILabel", .within = "UIButton", .text = "取消",
            .reason = "the picker's buttons are \"取消\" and \"确定\" in every language" },
        { .screens = kPickerSheets, .kind = ScreenFindingKind::OtherLanguage, .viewClass = "UILabel", .within = "UIButton", .text = "确定",
            .reason = "the picker's buttons are \"取消\" and \"确定\" in every language" },
        { .screens = kBindingSucceeded, .kind = ScreenFindingKind::OtherLanguage, .viewClass = "UILabel", .within = "QVWButton", .text = "完成",
            .reason = "the binding screen's action button reads \"完成\" in every language" },
        { .screens = { "setting-118" }, .kind = ScreenFindingKind::OtherLanguage, .viewClass = "UILabel", .text = "关闭",
            .reason = "the heart-rate modes are \"关闭\", \"开启\" and \"智能监控\" in every language" },
        { .screens = kBindingSucceeded, .kind = ScreenFindingKind::SmallControl, .viewClass = "UIButton", .text = "了解设备如何操作", .overhang = 27,
            .sizes = { "320x568", "375x667" },
            .reason = "the guide link is one line of 14-point text 50 above the action button; on the phones without a tall screen a "
                      "fingertip's height would run into the title or push the picture down" },
        { .screens = kBindingCode, .kind = ScreenFindingKind::Covered, .viewClass = "QVWRCIVInputOnlyTextField", .overhang = 50,
            .reason = "the code's text field takes the keyboard's input from under the boxes that show the digits" },
        { .screens = kBindingCode, .kind = ScreenFindingKind::SmallControl, .viewClass = "QVWRCIVInputOnlyTextField", .overhang = 4,
            .reason = "the code's text field lies under the boxes, which take the touch" },
        { .kind = ScreenFindingKind::MissingPicture, .viewClass = "UIImageView", .within = "UINavigationBar",
            .reason = "the bar's background view shows the bar's colour when the host gives the bar no background picture" },
        { .screens = { "alarm-swiped", "swipe-buttons" }, .kind = ScreenFindingKind::OutOfReach, .overhang = 100,
            .reason = "a swiped row slides its content aside to uncover its buttons" },
        { .screens = kRefreshTables, .kind = ScreenFindingKind::OutOfReach, .viewClass = "UILabel", .text = "下拉同步", .overhang = 30,
            .reason = "the refresh header waits above the first row until a pull brings it down" },
        { .screens = kRefreshTables, .kind = ScreenFindingKind::OutOfReach, .viewClass = "UIImageView", .within = "UIView", .overhang = 45,
            .reason = "the refresh header's icon waits above the first row until a pull brings it down" },
        { .screens = { "setting-126", "screen-pages" }, .kind = ScreenFindingKind::MissingPicture, .viewClass = "UIImageView", .within = "UITableViewCellEditControl",
            .reason = "the setting cell clears the table's tick marks to show its own mark on the right" },
        { .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .within = "UIView", .text = "QV Rondel Plus HR Pro Max with a Long Name",
            .overhang = 210, .reason = kLongDeviceName },
        { .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .within = "UIView", .text = "Rondel 手环的第二条腕带 Rondel HR 2 Pro",
            .overhang = 210, .reason = kLongDeviceName },
        { .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .within = "UIView", .text = "客厅里全家共用的体脂秤 QV318-C Plus",
            .overhang = 210, .reason = kLongDeviceName },
        { .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .within = "UIView", .text = "QV Blood Pressure Monitor B1 Professional",
            .overhang = 210, .reason = kLongDeviceName },
        { .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .within = "UIView", .text = "QV Blood Pressure Monitor B1",
            .overhang = 70, .reason = kLongDeviceName },
        { .screens = { "web-page-failed", "data-page-cannot-load" }, .kind = ScreenFindingKind::Covered, .viewClass = "UIButton",
            .within = "QVWGSTVBVFailedView", .overhang = 400,
            .reason = "the failed view's clear background button lies behind its picture, text and reload button, so that the reload "
                      "button keeps its own taps" },
        { .screens = { "firmware-info", "firmware-no-network", "firmware-not-connected", "new-firmware", "upgrade-with-bluetooth-off" },
            .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .text = "V2.0.8", .overhang = 9,
            .reason = "the version's line is 18 high for an 18-point font by the screen's layout; the text spills 4.5 into each of the 11 gaps "
                      "above and below it and nothing is cut" },
        { .screens = kKitPickers, .kind = ScreenFindingKind::Covered, .viewClass = "UIButton", .overhang = 34, .sizes = { "375x812", "414x896" },
            .reason = "on a phone with a home indicator the sheet's white reaches the bottom edge over the dimmed backdrop, whose button "
                      "keeps the rest of the screen" },
        { .screens = kKitPickers, .kind = ScreenFindingKind::SmallControl, .viewClass = "UIButton", .within = "QVWVPControlContainerView", .overhang = 1,
            .reason = "the value picker's button bar is 43 high by its layout; the buttons are at least 44 wide" },
        { .screens = { "picker-heart-rate", "picker-heart-rate-range" }, .kind = ScreenFindingKind::OtherLanguage, .viewClass = "UILabel", .text = "bpm",
            .reason = "the heart-rate pickers' unit is \"bpm\" in every language" },
        { .screens = { "picker-heart-rate-range" }, .kind = ScreenFindingKind::OutOfReach, .viewClass = "UILabel", .overhang = 110,
            .reason = "the range picker draws each column's numbers towards the middle, past its column's edge, by the offsets of its layout; "
                      "its columns do not clip them and the numbers show whole" },
        { .screens = kAlarmEditor, .kind = ScreenFindingKind::OtherLanguage, .viewClass = "UILabel", .text = "每天", .reason = kFixedChinese },
        { .screens = kAlarmEditor, .kind = ScreenFindingKind::OtherLanguage, .viewClass = "UILabel", .within = "UIButton", .text = "确定",
            .reason = kFixedChinese },
        { .screens = kZones, .kind = ScreenFindingKind::OtherLanguage, .viewClass = "UILabel", .within = "UIButton", .text = "确定",
            .reason = kFixedChinese },
        // Faults of the framework's screens, reported to be mended there; bounded so that worse fails.
        { .screens = kAlarmEditor, .kind = ScreenFindingKind::Covered, .text = "闹钟 1", .overhang = 30, .sizes = { "320x568" },
            .reason = "the alarm editor's name field is 110 high and runs 30 under its confirm button on the short phone; the name's line "
                      "stays above the button" },
        { .screens = { "setting-182-custom-row" }, .kind = ScreenFindingKind::SmallControl, .viewClass = "UITextField", .overhang = 19,
            .reason = "the custom reminder row's app-id field is 25 high; the row around it is 50" },
        { .screens = { "firmware-no-network" }, .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .within = "QVWHUDBackgroundView",
            .overhang = 170, .languages = { "en", "ru" },
            .reason = "the icon hint keeps its message to one line and ends a longer one with an ellipsis" },
        { .screens = { "new-firmware", "upgrade-with-bluetooth-off" }, .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .overhang = 9,
            .reason = "the firmware screen's name and version lines are 18 high for an 18-point font: the glyphs' tails are cut by up to 4.5 "
                      "below and above until the lines take the font's height" },
        { .screens = { "alarm-weekdays" }, .kind = ScreenFindingKind::SmallControl, .viewClass = "UIButton", .text = "确定", .overhang = 14,
            .reason = "the weekday pop-up's confirm button is 50 x 30" },
        { .screens = kDataPages, .kind = ScreenFindingKind::MissingPicture, .viewClass = "UIImageView", .within = "WDTitleView",
            .reason = "the data page's title shows the side pictures whose addresses the page gives, and the demo's pages give none that load" },
        { .screens = { "table-without-records" }, .kind = ScreenFindingKind::MissingPicture, .viewClass = "UIImageView",
            .within = "QVWGSTVBVNoDateView", .reason = "the demo's records screen gives its no-data face no picture" },
        { .screens = { "pop-up" }, .kind = ScreenFindingKind::BackdropGap, .overhang = 44,
            .reason = "the demo shows the pop-up in its screen's view, under the navigation bar, which stays undimmed" },
        { .screens = { "refresh-failed" }, .kind = ScreenFindingKind::OutOfReach, .overhang = 66, .languages = { "en", "ru" },
            .reason = "the refresh header's failure keeps its message to one line centred with its icon, which a longer message pushes "
                      "past the screen's left edge" },
        { .screens = { "load-more-failed" }, .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .within = "UIButton", .overhang = 51,
            .sizes = { "320x568" }, .languages = { "ru" }, .reason = "the footer's failure keeps its message to one line across the whole width" },
        { .screens = { "load-more-failed" }, .kind = ScreenFindingKind::TextAtEdge, .viewClass = "UILabel", .within = "UIButton", .overhang = 8,
            .languages = { "ru" }, .reason = "the footer's failure keeps its message to one line across the whole width" },
        { .screens = { "image-not-saved" }, .kind = ScreenFindingKind::TextCut, .viewClass = "UILabel", .within = "QVWHUDBackgroundView",
            .overhang = 36, .sizes = { "320x568" }, .languages = { "ru" },
            .reason = "the text hint keeps its message to one line and ends a longer one with an ellipsis" },
    };
    // Callers share this one constant table, so a row cannot be added or relaxed for a single test
    // at run time.
    return rows;
}
