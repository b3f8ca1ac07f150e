#pragma once

#include "graphics/CGGeometry.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class UIView;
class UIWindow;

// What a person sees wrong on a laid-out screen.
enum class ScreenFindingKind {
    // A label's text needs more room than its frame gives.
    TextCut,
    // A text of another language's strings table, or a table's key shown as it is.
    OtherLanguage,
    // A view reaches past the window's edges.
    OutsideWindow,
    // A view reaches past the edges of a container that clips it, where no scrolling brings
    // that part into sight.
    OutOfReach,
    // A view lies under an opaque sibling drawn after it.
    Covered,
    // A control smaller than a fingertip (44 x 44 pt).
    SmallControl,
    // An image view without a picture.
    MissingPicture,
    // A control or a picker under the status bar or on the home indicator, or a scroll view
    // there whose insets do not let its content out.
    UnsafeArea,
    // A backdrop over the screen that leaves part of the window undimmed.
    BackdropGap,
    // A rounded panel that holds content but cannot be told from what lies behind it.
    PanelUnseen,
    // A text that reaches the window's left or right edge, with no margin to read it by.
    TextAtEdge,
};

struct ScreenFinding {
    ScreenFindingKind kind;
    // The class of the view (its run-time name), of its superview, and its text.
    std::string viewClass;
    std::string within;
    std::string text;
    // In the window's coordinates.
    CGRect frame;
    std::string detail;
    // How far it goes, in points: what a text needs beyond its frame, what a control lacks of
    // a fingertip, how deep a view passes an edge or lies under another; 0 where no distance
    // tells it (a language, a picture, a panel's fill).
    CGFloat overhang { 0 };

    std::string description() const;
};

const char* screenFindingKindName(ScreenFindingKind kind);

// Walks the visible views of the shown windows, back to front, and reports what does not look
// right, in the language the screens were configured for.
class ScreenInspector {
public:
    // Reads every language's strings table of the framework's resource bundle.
    explicit ScreenInspector(std::string language);

    // Every shown window of the application.
    std::vector<ScreenFinding> inspectShownWindows() const;
    std::vector<ScreenFinding> inspect(const UIWindow& window) const;

private:
    struct Walk;

    // clipRect: what the clipping containers show now; reach: what scrolling them can show.
    void visit(const UIView& view, CGRect clipRect, CGRect reach, bool scrolled, Walk& walk) const;
    void checkUnsafeArea(const UIView& view, CGRect visible, Walk& walk) const;
    void checkBackdrop(const UIView& view, CGRect visible, Walk& walk) const;
    void checkLabel(const UIView& view, CGRect frame, Walk& walk) const;
    void checkLanguage(const UIView& view, const std::string& text, CGRect frame, Walk& walk) const;
    void checkEdges(const UIView& view, CGRect frame, Walk& walk) const;
    void checkCovering(const UIView& view, CGRect frame, Walk& walk) const;
    void checkPanel(const UIView& view, CGRect frame, Walk& walk) const;

    std::string m_language;
    // Texts of the configured language, texts of the others, and every key.
    std::set<std::string> m_ownTexts;
    std::map<std::string, std::string> m_otherTexts;
    std::set<std::string> m_keys;
};
