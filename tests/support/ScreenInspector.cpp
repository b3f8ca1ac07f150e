/*
 * Walks the view tree of the shown windows and reports what a user would see as broken: cut or
 * foreign texts, controls too small or covered, content nobody can scroll to, gaps in a backdrop,
 * panels that blend into their ground. The constructor loads the strings tables, which the
 * language check alone reads. For each window, inspect() sets up a Walk, and visit() descends from
 * the window's subviews, handing down what still shows, what can be scrolled into sight and
 * whether a scrolling container lies above. The checks work in window coordinates and append to
 * the findings of that Walk. Each judges one view, some by comparing it with the siblings painted
 * before or after it.
 */
#include "support/ScreenInspector.h"

#include "NSBundle+QVBluetoothUI.h"
#include "foundation/NSBundle.h"
#include "foundation/StringsTable.h"
#include "graphics/NSAttributedString.h"
#include "graphics/NSParagraphStyle.h"
#include "graphics/UIColor.h"
#include "uikit/CALayer.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIControl.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIPickerView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIViewController.h"
#include "uikit/UIVisualEffectView.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// The constructor reads the strings table of each of these. For an inspector whose language is
// missing here, m_ownTexts stays empty, and every known text counts as another language's.
constexpr const char* kLanguages[] = { "en", "zh-Hans", "zh-Hant", "ko", "ru", "uk" };
// The least width and height of a control, in points. With kSlack taken off, a side of 43.5 still
// passes.
constexpr CGFloat kFingertip = 44;
// Rounding of layout and of text measurement.
constexpr CGFloat kSlack = 0.5;
// A line's ascent and descent may pass its frame by that much before the text is cut.
constexpr CGFloat kLineSlack = 1.5;

// Looks at the view's own state, not at its superviews'. The recursive walks make up for that by
// not descending into a view that does not show.
bool shows(const UIView& view)
{
    return !view.isHidden() && view.alpha() > 0.01;
}

bool isEmpty(const CGRect& rect)
{
    return rect.size.width <= kSlack || rect.size.height <= kSlack;
}

// Rectangles that merely touch or lie apart give CGRectZero. Without that test, spans of 0 to 10
// and 20 to 30 would give a width of -10.
CGRect intersection(const CGRect& a, const CGRect& b)
{
    CGFloat minX = std::max(a.minX(), b.minX());
    CGFloat minY = std::max(a.minY(), b.minY());
    CGFloat maxX = std::min(a.maxX(), b.maxX());
    CGFloat maxY = std::min(a.maxY(), b.maxY());
    if (maxX <= minX || maxY <= minY)
        return CGRectZero;
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

// Each edge of the inner rectangle may pass the outer one by kSlack, so half a point of rounding
// makes no finding.
bool contains(const CGRect& outer, const CGRect& inner)
{
    return inner.minX() >= outer.minX() - kSlack && inner.minY() >= outer.minY() - kSlack && inner.maxX() <= outer.maxX() + kSlack
        && inner.maxY() <= outer.maxY() + kSlack;
}

// A view without a background colour counts as clear.
CGFloat colorAlpha(const std::shared_ptr<UIColor>& color)
{
    return color ? color->rgba().alpha : 0;
}

// Both the view's own alpha and its fill must be nearly full. A picture or a label without a fill
// does not make a view opaque here.
bool isOpaque(const UIView& view)
{
    return shows(view) && view.alpha() >= 0.99 && colorAlpha(view.backgroundColor()) >= 0.99;
}

std::string labelText(const UILabel& label)
{
    // The attributed text wins over the plain one wherever the label has both.
    if (auto attributed = label.attributedText())
        return attributed->string();
    return label.text().value_or("");
}

// The text a view shows, for a finding: a label's, or the first label's inside it.
std::string shownText(const UIView& view)
{
    if (auto* label = dynamic_cast<const UILabel*>(&view))
        return labelText(*label);
    // Depth first and in drawing order, so the rearmost label with a text names the view.
    for (const auto& subview : view.subviews()) {
        if (!shows(*subview))
            continue;
        if (std::string text = shownText(*subview); !text.empty())
            return text;
    }
    return "";
}

// Declared ahead because hasContent() and holdsContent() call each other: a control has content
// when something inside it does.
bool holdsContent(const UIView& view);

// What a person would look at or touch: not a plain container, nor a switched-off touch area
// that shows nothing, such as a backdrop's that does not close it.
bool hasContent(const UIView& view)
{
    if (auto* label = dynamic_cast<const UILabel*>(&view))
        return !labelText(*label).empty();
    if (auto* image = dynamic_cast<const UIImageView*>(&view))
        return image->displayedImage() != nullptr;
    auto* control = dynamic_cast<const UIControl*>(&view);
    // An enabled control counts even when it paints nothing, since it can be touched. A disabled
    // one needs a visible fill or some content inside.
    return control && (control->isEnabled() || colorAlpha(view.backgroundColor()) > 0.05 || holdsContent(view));
}

// Lays a colour over an opaque one.
CGColorRGBA over(const CGColorRGBA& top, CGFloat alpha, const CGColorRGBA& bottom)
{
    // Black with an alpha of 0.4 over white gives 0 * 0.4 + 1 * 0.6 = 0.6 in each channel. The
    // result is opaque, so it can serve as the bottom of the next layer.
    CGFloat a = std::clamp<CGFloat>(top.alpha * alpha, 0, 1);
    return { top.red * a + bottom.red * (1 - a), top.green * a + bottom.green * (1 - a), top.blue * a + bottom.blue * (1 - a), 1 };
}

// The relative luminance of WCAG: each sRGB channel is made linear, then weighted. The weights add
// up to 1, so black gives 0 and white 1.
CGFloat luminance(const CGColorRGBA& color)
{
    auto linear = [](CGFloat c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

// The contrast ratio of WCAG, from 1 for equal luminances to 1.05 / 0.05 = 21 for black and white.
// The order of the two colours does not matter.
CGFloat contrast(const CGColorRGBA& a, const CGColorRGBA& b)
{
    CGFloat la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether a view puts anything on the screen: a fill, a text, a picture or a control.
bool paints(const UIView& view);

// Lays the tint of the view's blur style over the colour. A view that is no effect view, or whose
// effect is not a blur, leaves the colour as it was.
CGColorRGBA blurTint(const UIView& view, CGFloat alpha, CGColorRGBA beneath)
{
    auto* effectView = dynamic_cast<const UIVisualEffectView*>(&view);
    auto* blur = effectView ? dynamic_cast<const UIBlurEffect*>(effectView->effect().get()) : nullptr;
    return blur ? over(ViewRenderer::backdropForBlurStyle(static_cast<long>(blur->style())).tint, alpha, beneath) : beneath;
}

// What the view paints itself: its blur's tint, then its background colour.
CGColorRGBA ownColour(const UIView& view, CGColorRGBA beneath)
{
    for (const auto& subview : view.subviews())
        if (shows(*subview))
            beneath = blurTint(*subview, subview->alpha(), beneath);
    if (const auto& background = view.backgroundColor())
        beneath = over(background->rgba(), 1, beneath);
    return beneath;
}

// Searches at any depth, but not inside hidden branches.
bool holdsContent(const UIView& view)
{
    for (const auto& subview : view.subviews())
        if (shows(*subview) && (hasContent(*subview) || holdsContent(*subview)))
            return true;
    return false;
}

bool paints(const UIView& view)
{
    return shows(view) && (colorAlpha(view.backgroundColor()) > 0.05 || hasContent(view) || holdsContent(view));
}

// A layer that dims or blurs the screen beneath it.
bool isBackdrop(const UIView& view)
{
    // An effect view counts whatever it holds. A plain view needs a translucent fill, say an alpha
    // of 0.4, and no subviews, else a tinted box with a text in it would pass for a backdrop.
    return dynamic_cast<const UIVisualEffectView*>(&view)
        || (colorAlpha(view.backgroundColor()) > 0.05 && colorAlpha(view.backgroundColor()) < 0.95 && view.subviews().empty());
}

// How far the inner rectangle passes the outer one's farthest edge.
CGFloat beyond(const CGRect& outer, const CGRect& inner)
{
    // For an outer span of 0 to 320 and an inner one of -4 to 330 this is 10, the larger of 4 and
    // 10. It is 0 when the inner rectangle lies inside.
    return std::max({ CGFloat(0), outer.minX() - inner.minX(), outer.minY() - inner.minY(), inner.maxX() - outer.maxX(), inner.maxY() - outer.maxY() });
}

// How deep two rectangles lie over each other: the overlap's narrower side.
CGFloat depth(const CGRect& a, const CGRect& b)
{
    CGRect overlap = intersection(a, b);
    return std::min(overlap.size.width, overlap.size.height);
}

bool overlaps(const CGRect& a, const CGRect& b)
{
    // More than a point on both axes, so neighbours that share an edge or a rounded pixel do not
    // count.
    CGRect overlap = intersection(a, b);
    return overlap.size.width > 1 && overlap.size.height > 1;
}

std::string formatSize(CGSize size)
{
    // A stream prints 320 as it stands, where std::to_string would make 320.000000 of it.
    std::ostringstream out;
    out << size.width << "x" << size.height;
    return out.str();
}

std::string formatRect(CGRect rect)
{
    std::ostringstream out;
    out << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", " << rect.size.height << ")";
    return out.str();
}

} // namespace

// The state of one pass over one window. It holds the window by reference, so it must not outlive
// the inspect() call that made it.
struct ScreenInspector::Walk {
    const UIWindow& window;
    CGRect windowBounds;
    // The strips under the status bar and the home indicator, as far as they reach into this
    // window. The checks read just top and bottom.
    UIEdgeInsets unsafe;
    std::vector<ScreenFinding> findings;

    CGRect inWindow(const UIView& view) const { return view.convertRectToView(view.bounds(), &window); }

    static CGRect everywhere()
    {
        // A quarter of the largest number, so that the doubled width and the far edges stay
        // finite; with the largest number itself they would overflow to infinity.
        CGFloat unlimited = std::numeric_limits<CGFloat>::max() / 4;
        return CGRectMake(-unlimited, -unlimited, 2 * unlimited, 2 * unlimited);
    }

    // What a clipping view can show of its subviews: its bounds, and for a scroll view what
    // scrolling brings into them along the axes its content is longer.
    CGRect scrollableArea(const UIView& view) const
    {
        // A scroll view's bounds start at its offset, so the union with the content undoes the
        // scrolling. With bounds of 500 to 900, a content height of 900 and a bottom inset of 34,
        // the area runs from 0 to 934.
        CGRect area = view.bounds();
        auto* scroll = dynamic_cast<const UIScrollView*>(&view);
        if (scroll && scroll->isScrollEnabled()) {
            UIEdgeInsets inset = scroll->adjustedContentInset();
            CGSize content = scroll->contentSize();
            CGFloat minX = std::min(area.minX(), -inset.left), maxX = std::max(area.maxX(), content.width + inset.right);
            CGFloat minY = std::min(area.minY(), -inset.top), maxY = std::max(area.maxY(), content.height + inset.bottom);
            area = CGRectMake(minX, minY, maxX - minX, maxY - minY);
        }
        return view.convertRectToView(area, &window);
    }

    // Whether the view holds a shown backdrop over the whole window, which covers what lies
    // beneath on purpose.
    bool holdsWindowBackdrop(const UIView& view) const
    {
        if (!shows(view))
            return false;
        if (isBackdrop(view) && contains(inWindow(view), windowBounds))
            return true;
        return std::ranges::any_of(view.subviews(), [this](const auto& subview) { return holdsWindowBackdrop(*subview); });
    }

    void add(ScreenFindingKind kind, const UIView& view, CGRect frame, std::string detail, CGFloat overhang = 0)
    {
        // The values follow the order of ScreenFinding's fields. An overhang of 0 means the
        // finding has no measure, and description() leaves it out.
        findings.push_back(
            { kind, view.className(), view.superview() ? view.superview()->className() : "", shownText(view), frame, std::move(detail), overhang });
    }

    // What the window paints at the point before it reaches the view: fills and blur tints,
    // back to front, on a white page.
    CGColorRGBA colourBehind(const UIView& target, CGPoint point) const
    {
        CGColorRGBA colour { 1, 1, 1, 1 };
        bool reached = false;
        paintBehind(window, 1, target, point, colour, reached);
        return colour;
    }

private:
    // Subviews come back to front after their superview, the order of painting. The colour and the
    // reached flag are shared by all branches, while alpha is a copy, so one branch's fading does
    // not leak into the next.
    void paintBehind(const UIView& view, CGFloat alpha, const UIView& target, CGPoint point, CGColorRGBA& colour, bool& reached) const
    {
        if (&view == &target)
            reached = true;
        // Once the target is reached, every later view returns here, so what is painted over the
        // target does not count.
        if (reached || !shows(view))
            return;
        // Alphas multiply down the tree: a view at 0.5 inside another at 0.5 paints at 0.25.
        alpha *= view.alpha();
        bool inside = CGRectContainsPoint(inWindow(view), point);
        if (inside) {
            colour = blurTint(view, alpha, colour);
            if (const auto& background = view.backgroundColor())
                colour = over(background->rgba(), alpha, colour);
        } else if (view.clipsToBounds()) {
            // A clipping view that misses the point hides its subviews there too. Without clipping
            // they may still reach the point, so the walk goes on.
            return;
        }
        for (const auto& subview : view.subviews())
            paintBehind(*subview, alpha, target, point, colour, reached);
    }
};

const char* screenFindingKindName(ScreenFindingKind kind)
{
    switch (kind) {
    case ScreenFindingKind::TextCut:
        return "text cut";
    case ScreenFindingKind::OtherLanguage:
        return "other language";
    case ScreenFindingKind::OutsideWindow:
        return "outside the window";
    case ScreenFindingKind::OutOfReach:
        return "out of reach";
    case ScreenFindingKind::Covered:
        return "covered";
    case ScreenFindingKind::SmallControl:
        return "small control";
    case ScreenFindingKind::MissingPicture:
        return "missing picture";
    case ScreenFindingKind::UnsafeArea:
        return "unsafe area";
    case ScreenFindingKind::BackdropGap:
        return "backdrop gap";
    case ScreenFindingKind::PanelUnseen:
        return "panel unseen";
    case ScreenFindingKind::TextAtEdge:
        return "text at the edge";
    }
    // Reached only by a value that no case above names.
    return "?";
}

// A label might read: text cut: UILabel in UIView "Hello" at (10, 20, 80, 16) needs 95x16 in 80x16
// (by 15).
std::string ScreenFinding::description() const
{
    std::ostringstream out;
    out << screenFindingKindName(kind) << ": " << viewClass << " in " << within << " \"" << text << "\" at (" << frame.origin.x << ", " << frame.origin.y << ", "
        << frame.size.width << ", " << frame.size.height << ") " << detail;
    if (overhang > 0)
        out << " (by " << overhang << ")";
    return out.str();
}

ScreenInspector::ScreenInspector(std::string language)
    : m_language(std::move(language))
{
    auto bundle = qv_BluetoothUIBundle();
    // Without the bundle the sets stay empty, and checkLanguage() finds nothing to report.
    if (!bundle)
        return;
    for (const char* language : kLanguages) {
        auto path = bundle->pathForResource(language, "lproj");
        auto table = path ? StringsTable::tableWithContentsOfFile(*path + "/QVBluetoothUIPlist.strings") : std::nullopt;
        if (!table)
            continue;
        for (const auto& [key, text] : table->entries()) {
            m_keys.insert(key);
            // Compares with the member because the loop variable hides the parameter, which has
            // been moved from by now. A text two languages share can land in both collections;
            // checkLanguage() settles that by asking for the own one first.
            if (language == m_language)
                m_ownTexts.insert(text);
            else
                m_otherTexts.emplace(text, language);
        }
    }
}

std::vector<ScreenFinding> ScreenInspector::inspectShownWindows() const
{
    std::vector<ScreenFinding> findings;
    for (const auto& window : UIApplication::sharedApplication().windows()) {
        if (!shows(*window))
            continue;
        auto found = inspect(*window);
        findings.insert(findings.end(), found.begin(), found.end());
    }
    return findings;
}

std::vector<ScreenFinding> ScreenInspector::inspect(const UIWindow& window) const
{
    CGRect screen = UIScreen::mainScreen().bounds();
    Walk walk { window, window.bounds(), UIScreen::mainScreen().safeAreaInsets(UIApplication::sharedApplication().isStatusBarHidden()), {} };
    // A window smaller than the screen keeps its own edges; the unsafe strips are the screen's.
    walk.unsafe.top = std::max<CGFloat>(0, walk.unsafe.top - window.frame().minY());
    // On a screen 568 high with a bottom inset of 34, a window that ends at 548 keeps 34 - 20 = 14
    // of the strip. One that ends above the strip keeps 0.
    walk.unsafe.bottom = std::max<CGFloat>(0, walk.unsafe.bottom - (screen.maxY() - window.frame().maxY()));
    // No container clips yet, so both rectangles start without limits; the window's own edges are
    // compared separately, as OutsideWindow.
    for (const auto& subview : window.subviews())
        visit(*subview, Walk::everywhere(), Walk::everywhere(), false, walk);
    // A member of a local is not moved by a plain return, so the move spares a copy.
    return std::move(walk.findings);
}

// clipRect is what shows now, reach what scrolling can bring into sight. A row at 700 in a scroll
// view 400 high with 900 of content is out of clipRect but within reach, hence no finding. In a
// plain clipping view of that height it is out of reach.
void ScreenInspector::visit(const UIView& view, CGRect clipRect, CGRect reach, bool scrolled, Walk& walk) const
{
    if (!shows(view))
        return;
    CGRect frame = walk.inWindow(view);
    // Comes before the test for visibility and takes the whole frame, since content clipped away
    // entirely is the worst case of this finding.
    if (hasContent(view) && !contains(reach, frame))
        walk.add(ScreenFindingKind::OutOfReach, view, frame, "cut at " + formatRect(reach) + " by a container that clips it", beyond(reach, frame));
    CGRect visible = intersection(frame, clipRect);
    if (isEmpty(visible)) {
        // Nothing of it shows; a view that does not clip may still show its subviews.
        if (!view.clipsToBounds())
            for (const auto& subview : view.subviews())
                visit(*subview, clipRect, reach, scrolled, walk);
        return;
    }
    // Judges the visible part: what a container already clips away cannot stick out of the window.
    if (!contains(walk.windowBounds, visible) && hasContent(view))
        walk.add(ScreenFindingKind::OutsideWindow, view, frame, "beyond the window's " + formatSize(walk.windowBounds.size), beyond(walk.windowBounds, visible));

    if (dynamic_cast<const UILabel*>(&view)) {
        checkLabel(view, frame, walk);
        checkEdges(view, frame, walk);
    }

    auto* control = dynamic_cast<const UIControl*>(&view);
    // Measures the whole frame, so a button half scrolled out of sight is not called small. A
    // control of 30x60 has an overhang of 44 - 30 = 14.
    if (control && control->isEnabled() && control->isUserInteractionEnabled()
        && (frame.size.width < kFingertip - kSlack || frame.size.height < kFingertip - kSlack))
        walk.add(ScreenFindingKind::SmallControl, view, frame, "smaller than 44x44", kFingertip - std::min(frame.size.width, frame.size.height));

    if (!scrolled)
        checkUnsafeArea(view, visible, walk);

    // A grey box where a picture belongs is as missing as a clear one; a hairline is a
    // separator drawn with the view's fill, not a place for a picture.
    constexpr CGFloat kHairline = 1;
    // The narrower side must exceed 1.5 points. An image view with subviews passes, as these may
    // draw in place of the picture.
    if (auto* image = dynamic_cast<const UIImageView*>(&view); image && !image->displayedImage() && image->subviews().empty()
        && std::min(frame.size.width, frame.size.height) > kHairline + kSlack)
        walk.add(ScreenFindingKind::MissingPicture, view, frame, "shows no picture");

    checkBackdrop(view, visible, walk);
    if (hasContent(view))
        checkCovering(view, visible, walk);
    checkPanel(view, frame, walk);

    // What a scroll view or a picker holds moves within it; the container answers for the strips.
    auto* scroll = dynamic_cast<const UIScrollView*>(&view);
    // Set only after the checks above, so the scroll view or picker itself is still held against
    // the strips, while its subviews are spared.
    scrolled = scrolled || (scroll && scroll->isScrollEnabled()) || dynamic_cast<const UIPickerView*>(&view);
    if (view.clipsToBounds())
        clipRect = visible;
    // A picker's wheel turns any of its rows into sight.
    if (dynamic_cast<const UIPickerView*>(&view))
        reach = walk.everywhere();
    else if (view.clipsToBounds())
        reach = intersection(reach, walk.scrollableArea(view));
    for (const auto& subview : view.subviews())
        visit(*subview, clipRect, reach, scrolled, walk);
}

void ScreenInspector::checkUnsafeArea(const UIView& view, CGRect visible, Walk& walk) const
{
    const CGRect& window = walk.windowBounds;
    // Points of the view inside each strip, negative when it stays clear. With a status bar of 20,
    // a view from 5 to 49 has 20 - 5 = 15 under it, and one starting at 30 has -10.
    CGFloat underTop = std::min(walk.unsafe.top, visible.maxY()) - visible.minY();
    CGFloat underBottom = visible.maxY() - std::max(window.maxY() - walk.unsafe.bottom, visible.minY());
    bool top = underTop > kSlack;
    bool bottom = underBottom > kSlack;
    if (!top && !bottom)
        return;
    // A scroll view may run under a strip when its insets let the user scroll everything out.
    if (auto* scroll = dynamic_cast<const UIScrollView*>(&view); scroll && scroll->isScrollEnabled()) {
        // An inset at least as large as the covered part lets the content rest clear of the strip.
        // With 20 points under the status bar, a top inset of 20 passes and one of 0 is reported
        // with an overhang of 20.
        UIEdgeInsets inset = scroll->adjustedContentInset();
        if (top && inset.top < underTop - kSlack)
            walk.add(ScreenFindingKind::UnsafeArea, view, visible, "under the status bar with a top inset of " + std::to_string(static_cast<int>(inset.top)),
                underTop - inset.top);
        if (bottom && inset.bottom < underBottom - kSlack)
            walk.add(ScreenFindingKind::UnsafeArea, view, visible,
                "on the home indicator with a bottom inset of " + std::to_string(static_cast<int>(inset.bottom)), underBottom - inset.bottom);
        return;
    }
    auto* control = dynamic_cast<const UIControl*>(&view);
    bool touchable = control && control->isEnabled() && control->isUserInteractionEnabled();
    // A touch area over the whole screen, behind a sheet or a placeholder's content, is meant to
    // reach the strips.
    bool wholeScreen = (top && bottom) || contains(visible, window);
    // Labels and plain fills may run under a strip without a finding here. A picker is reported
    // even where it fills the screen.
    if ((touchable && !wholeScreen) || dynamic_cast<const UIPickerView*>(&view))
        walk.add(ScreenFindingKind::UnsafeArea, view, visible, top ? "under the status bar" : "on the home indicator", std::max(underTop, underBottom));
}

void ScreenInspector::checkBackdrop(const UIView& view, CGRect visible, Walk& walk) const
{
    CGRect frame = walk.inWindow(view);
    // Tells a screen's backdrop from a blurred bar or a tinted box: it must span the window's
    // width and at least 0.6 of its height, 340.8 points of 568.
    if (!isBackdrop(view) || frame.size.width < walk.windowBounds.size.width - kSlack || frame.size.height < walk.windowBounds.size.height * 0.6)
        return;
    if (!contains(visible, walk.windowBounds))
        walk.add(ScreenFindingKind::BackdropGap, view, visible, "leaves a strip of the window uncovered", beyond(visible, walk.windowBounds));
    // The backdrop belongs to the clear containers, within its screen, in which nothing paints before it; what they hold
    // after it is what it presents, and what is drawn after them lies over it undimmed.
    auto paintsBefore = [](const UIView& view) {
        // Reads the superview without a test, so callers must know there is one.
        for (const auto& sibling : view.superview()->subviews()) {
            if (sibling.get() == &view)
                return false;
            if (paints(*sibling))
                return true;
        }
        return false;
    };
    const UIView* unit = &view;
    // The climb stops at the window, at a view controller's root view and at a container with a
    // fill of its own.
    auto owns = [&](const UIView& container) {
        return &container != &walk.window && !container.viewController() && colorAlpha(container.backgroundColor()) < 0.05;
    };
    // The order of the conditions matters: the superview is tested before owns() and
    // paintsBefore() use it.
    while (unit->superview() && owns(*unit->superview()) && !paintsBefore(*unit))
        unit = unit->superview();
    // Starts with the siblings of unit's superview, so views beside unit itself are not compared.
    // Unlike checkCovering(), the climb goes on past view controllers up to the window.
    for (const UIView* level = unit->superview(); level && level->superview(); level = level->superview()) {
        const auto& siblings = level->superview()->subviews();
        auto it = std::ranges::find_if(siblings, [level](const auto& sibling) { return sibling.get() == level; });
        // Starting behind the level itself leaves what is painted before it; the test for the end
        // keeps std::next from stepping past it.
        for (it = it == siblings.end() ? it : std::next(it); it != siblings.end(); ++it)
            if (paints(**it) && overlaps(frame, walk.inWindow(**it)))
                walk.add(ScreenFindingKind::BackdropGap, view, frame, "leaves " + (*it)->className() + " \"" + shownText(**it) + "\" undimmed over it",
                    depth(frame, walk.inWindow(**it)));
    }
}

void ScreenInspector::checkLabel(const UIView& view, CGRect frame, Walk& walk) const
{
    // The cast is unchecked: visit() calls this and checkEdges() only for a view it has found to
    // be a label.
    const auto& label = static_cast<const UILabel&>(view);
    std::string text = labelText(label);
    if (text.empty())
        return;
    checkLanguage(view, text, frame, walk);

    CGSize room = label.bounds().size;
    // The height is left open, so the answer is the room the whole text wants at the label's
    // present width.
    CGSize needed = label.sizeThatFits({ room.width, std::numeric_limits<CGFloat>::max() / 4 });
    CGFloat neededWidth = needed.width;
    // A line that wants 200 points counts as 100 with a minimum scale of 0.5, because the label
    // may shrink it that far. A factor of 0 is taken as 0.1.
    if (label.numberOfLines() == 1 && label.adjustsFontSizeToFitWidth())
        neededWidth *= label.minimumScaleFactor() > 0 ? label.minimumScaleFactor() : 0.1;
    // Width is decisive for a single line only; text that wraps grows in height instead, which the
    // next test catches.
    bool cutWidth = label.numberOfLines() == 1 && neededWidth > room.width + kSlack;
    bool cutHeight = needed.height > room.height + kLineSlack;
    if (cutWidth || cutHeight)
        walk.add(ScreenFindingKind::TextCut, view, frame, "needs " + formatSize({ neededWidth, needed.height }) + " in " + formatSize(room),
            std::max(cutWidth ? neededWidth - room.width : 0, cutHeight ? needed.height - room.height : 0));
}

void ScreenInspector::checkEdges(const UIView& view, CGRect frame, Walk& walk) const
{
    // Less than that between a text and the window's side, and the eye loses the line's end.
    constexpr CGFloat kLeastMargin = 8;
    const auto& label = static_cast<const UILabel&>(view);
    // A label that leaves the window is reported as such.
    if (labelText(label).empty() || !contains(walk.windowBounds, frame))
        return;
    CGFloat room = label.bounds().size.width;
    CGFloat unlimited = std::numeric_limits<CGFloat>::max() / 4;
    // A single line is measured at its natural width, others as wrapped. The label's own width
    // caps the result, because a text that is cut ends at the frame.
    CGFloat width = std::min(room, label.sizeThatFits({ label.numberOfLines() == 1 ? unlimited : room, unlimited }).width);
    NSTextAlignment alignment = label.textAlignment();
    // The paragraph style of the first run overrides the label's alignment.
    if (auto attributed = label.attributedText(); attributed && !attributed->runs().empty())
        if (const auto& paragraph = attributed->runs().front().attributes.paragraphStyle)
            alignment = paragraph->alignment();
    // Where the text itself starts, which can be far from the frame's edge. A centred text 310
    // wide in a frame of 0 to 320 starts at 160 - 155 = 5; both margins are 5, so it is reported
    // with an overhang of 3.
    CGFloat minX = alignment == NSTextAlignment::Center ? frame.midX() - width / 2
        : alignment == NSTextAlignment::Right           ? frame.maxX() - width
                                                        : frame.minX();
    CGFloat leftMargin = minX - walk.windowBounds.minX();
    CGFloat rightMargin = walk.windowBounds.maxX() - (minX + width);
    if (std::min(leftMargin, rightMargin) < kLeastMargin - kSlack)
        walk.add(ScreenFindingKind::TextAtEdge, view, frame,
            "runs from " + std::to_string(static_cast<int>(leftMargin)) + " to " + std::to_string(static_cast<int>(rightMargin)) + " of the window's sides",
            kLeastMargin - std::min(leftMargin, rightMargin));
}

void ScreenInspector::checkLanguage(const UIView& view, const std::string& text, CGRect frame, Walk& walk) const
{
    // Asked first, so a word spelled alike in two languages is not a finding. A text found in none
    // of the tables, such as a name or a number, passes too.
    if (m_ownTexts.contains(text))
        return;
    if (auto other = m_otherTexts.find(text); other != m_otherTexts.end())
        walk.add(ScreenFindingKind::OtherLanguage, view, frame, "a text of " + other->second + ", not of " + m_language);
    else if (m_keys.contains(text))
        walk.add(ScreenFindingKind::OtherLanguage, view, frame, "a key of the strings table shown as it is");
}

void ScreenInspector::checkCovering(const UIView& view, CGRect frame, Walk& walk) const
{
    // Opaque views drawn after this one, beside it or beside its containers within its screen.
    for (const UIView* level = &view; level->superview(); level = level->superview()) {
        // Later siblings are painted on top. At a view controller's root view its siblings are
        // still compared before the climb ends.
        const auto& siblings = level->superview()->subviews();
        auto after = std::ranges::find_if(siblings, [level](const auto& sibling) { return sibling.get() == level; });
        for (auto it = after == siblings.end() ? after : std::next(after); it != siblings.end(); ++it) {
            // A sibling that brings its own backdrop over the window covers the view on purpose,
            // as a presented sheet does.
            if (!isOpaque(**it) || walk.holdsWindowBackdrop(**it))
                continue;
            if (overlaps(frame, walk.inWindow(**it)))
                walk.add(ScreenFindingKind::Covered, view, frame, "under " + (*it)->className() + " \"" + shownText(**it) + "\"", depth(frame, walk.inWindow(**it)));
        }
        // Screens stack above each other on purpose.
        if (level->viewController())
            break;
    }
}

void ScreenInspector::checkPanel(const UIView& view, CGRect frame, Walk& walk) const
{
    // Below that ratio of luminances a panel's edge is lost to the eye.
    constexpr CGFloat kLeastContrast = 1.1;
    // Only a rounded container with something inside counts as a panel; rounded controls and empty
    // shapes are left out.
    if (view.layer()->cornerRadius() <= 0 || dynamic_cast<const UIControl*>(&view) || !holdsContent(view))
        return;
    // A clear rounded view has no edge to lose, so it needs a fill or a shown effect view of its
    // own.
    bool paints = colorAlpha(view.backgroundColor()) > 0.01 || std::ranges::any_of(view.subviews(), [](const auto& subview) {
        return shows(*subview) && dynamic_cast<const UIVisualEffectView*>(subview.get());
    });
    if (!paints)
        return;
    // The ground is sampled at one point, the panel's middle, and stands for all that lies behind
    // it.
    CGColorRGBA beneath = walk.colourBehind(view, CGPointMake(frame.midX(), frame.midY()));
    // ownColour() starts from the ground, so a translucent fill is compared as it appears. On
    // white, a grey of 0.95 gives a ratio of about 1.12 and passes, while 0.98 gives about 1.04
    // and is reported.
    if (contrast(ownColour(view, beneath), beneath) < kLeastContrast)
        walk.add(ScreenFindingKind::PanelUnseen, view, frame, "its fill is hardly different from what lies behind it");
}
