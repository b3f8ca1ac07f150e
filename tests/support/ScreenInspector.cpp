#include "support/ScreenInspector.h"

#include "NSBundle+QVBluetoothUI.h"
#include "foundation/NSBundle.h"
#include "foundation/StringsTable.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "uikit/CALayer.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIControl.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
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

constexpr const char* kLanguages[] = { "en", "zh-Hans", "zh-Hant", "ko", "ru", "uk" };
constexpr CGFloat kFingertip = 44;
// Rounding of layout and of text measurement.
constexpr CGFloat kSlack = 0.5;
// A line's ascent and descent may pass its frame by that much before the text is cut.
constexpr CGFloat kLineSlack = 1.5;

bool shows(const UIView& view)
{
    return !view.isHidden() && view.alpha() > 0.01;
}

bool isEmpty(const CGRect& rect)
{
    return rect.size.width <= kSlack || rect.size.height <= kSlack;
}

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

bool contains(const CGRect& outer, const CGRect& inner)
{
    return inner.minX() >= outer.minX() - kSlack && inner.minY() >= outer.minY() - kSlack && inner.maxX() <= outer.maxX() + kSlack
        && inner.maxY() <= outer.maxY() + kSlack;
}

CGFloat colorAlpha(const std::shared_ptr<UIColor>& color)
{
    return color ? color->rgba().alpha : 0;
}

bool isOpaque(const UIView& view)
{
    return shows(view) && view.alpha() >= 0.99 && colorAlpha(view.backgroundColor()) >= 0.99;
}

std::string labelText(const UILabel& label)
{
    if (auto attributed = label.attributedText())
        return attributed->string();
    return label.text().value_or("");
}

// The text a view shows, for a finding: a label's, or the first label's inside it.
std::string shownText(const UIView& view)
{
    if (auto* label = dynamic_cast<const UILabel*>(&view))
        return labelText(*label);
    for (const auto& subview : view.subviews()) {
        if (!shows(*subview))
            continue;
        if (std::string text = shownText(*subview); !text.empty())
            return text;
    }
    return "";
}

// What a person would look at or touch: not a plain container.
bool hasContent(const UIView& view)
{
    if (auto* label = dynamic_cast<const UILabel*>(&view))
        return !labelText(*label).empty();
    if (auto* image = dynamic_cast<const UIImageView*>(&view))
        return image->displayedImage() != nullptr;
    return dynamic_cast<const UIControl*>(&view) != nullptr;
}

// Lays a colour over an opaque one.
CGColorRGBA over(const CGColorRGBA& top, CGFloat alpha, const CGColorRGBA& bottom)
{
    CGFloat a = std::clamp<CGFloat>(top.alpha * alpha, 0, 1);
    return { top.red * a + bottom.red * (1 - a), top.green * a + bottom.green * (1 - a), top.blue * a + bottom.blue * (1 - a), 1 };
}

CGFloat luminance(const CGColorRGBA& color)
{
    auto linear = [](CGFloat c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

CGFloat contrast(const CGColorRGBA& a, const CGColorRGBA& b)
{
    CGFloat la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the containers of the view paint where it lies: their background colours, back to front
// on a white page.
CGColorRGBA colourBeneath(const UIView& view)
{
    std::vector<const UIView*> containers;
    for (const UIView* container = view.superview(); container; container = container->superview())
        containers.push_back(container);
    CGColorRGBA colour { 1, 1, 1, 1 };
    for (auto it = containers.rbegin(); it != containers.rend(); ++it)
        if (const auto& background = (*it)->backgroundColor())
            colour = over(background->rgba(), (*it)->alpha(), colour);
    return colour;
}

// What the view paints itself: its blur's tint, then its background colour.
CGColorRGBA ownColour(const UIView& view, CGColorRGBA beneath)
{
    for (const auto& subview : view.subviews()) {
        auto* effectView = dynamic_cast<const UIVisualEffectView*>(subview.get());
        auto* blur = effectView && shows(*effectView) ? dynamic_cast<const UIBlurEffect*>(effectView->effect().get()) : nullptr;
        if (blur)
            beneath = over(ViewRenderer::backdropForBlurStyle(static_cast<long>(blur->style())).tint, effectView->alpha(), beneath);
    }
    if (const auto& background = view.backgroundColor())
        beneath = over(background->rgba(), 1, beneath);
    return beneath;
}

bool holdsContent(const UIView& view)
{
    for (const auto& subview : view.subviews())
        if (shows(*subview) && (hasContent(*subview) || holdsContent(*subview)))
            return true;
    return false;
}

std::string formatSize(CGSize size)
{
    std::ostringstream out;
    out << size.width << "x" << size.height;
    return out.str();
}

} // namespace

struct ScreenInspector::Walk {
    const UIWindow& window;
    CGRect windowBounds;
    UIEdgeInsets unsafe;
    std::vector<ScreenFinding> findings;

    CGRect inWindow(const UIView& view) const { return view.convertRectToView(view.bounds(), &window); }

    void add(ScreenFindingKind kind, const UIView& view, CGRect frame, std::string detail)
    {
        findings.push_back({ kind, view.className(), shownText(view), frame, std::move(detail) });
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
    }
    return "?";
}

std::string ScreenFinding::description() const
{
    std::ostringstream out;
    out << screenFindingKindName(kind) << ": " << viewClass << " \"" << text << "\" at (" << frame.origin.x << ", " << frame.origin.y << ", "
        << frame.size.width << ", " << frame.size.height << ") " << detail;
    return out.str();
}

ScreenInspector::ScreenInspector(std::string language)
    : m_language(std::move(language))
{
    auto bundle = qv_BluetoothUIBundle();
    if (!bundle)
        return;
    for (const char* language : kLanguages) {
        auto path = bundle->pathForResource(language, "lproj");
        auto table = path ? StringsTable::tableWithContentsOfFile(*path + "/QVBluetoothUIPlist.strings") : std::nullopt;
        if (!table)
            continue;
        for (const auto& [key, text] : table->entries()) {
            m_keys.insert(key);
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
    walk.unsafe.bottom = std::max<CGFloat>(0, walk.unsafe.bottom - (screen.maxY() - window.frame().maxY()));
    CGFloat unlimited = std::numeric_limits<CGFloat>::max() / 4;
    for (const auto& subview : window.subviews())
        visit(*subview, CGRectMake(-unlimited, -unlimited, 2 * unlimited, 2 * unlimited), walk);
    return std::move(walk.findings);
}

void ScreenInspector::visit(const UIView& view, CGRect clipRect, Walk& walk) const
{
    if (!shows(view))
        return;
    CGRect frame = walk.inWindow(view);
    CGRect visible = intersection(frame, clipRect);
    if (isEmpty(visible)) {
        // Nothing of it shows; a view that does not clip may still show its subviews.
        if (!view.clipsToBounds())
            for (const auto& subview : view.subviews())
                visit(*subview, clipRect, walk);
        return;
    }
    if (!contains(walk.windowBounds, visible) && hasContent(view))
        walk.add(ScreenFindingKind::OutsideWindow, view, frame, "beyond the window's " + formatSize(walk.windowBounds.size));

    if (dynamic_cast<const UILabel*>(&view))
        checkLabel(view, frame, walk);

    auto* control = dynamic_cast<const UIControl*>(&view);
    if (control && control->isEnabled() && control->isUserInteractionEnabled()
        && (frame.size.width < kFingertip - kSlack || frame.size.height < kFingertip - kSlack))
        walk.add(ScreenFindingKind::SmallControl, view, frame, "smaller than 44x44");

    // What takes touches stays clear of the status bar and of the home indicator; a scroll view
    // that runs under both is made to.
    auto* scroll = dynamic_cast<const UIScrollView*>(&view);
    if ((control && control->isEnabled()) || (scroll && scroll->isScrollEnabled())) {
        CGRect statusBar = CGRectMake(walk.windowBounds.minX(), walk.windowBounds.minY(), walk.windowBounds.size.width, walk.unsafe.top);
        CGRect homeIndicator = CGRectMake(walk.windowBounds.minX(), walk.windowBounds.maxY() - walk.unsafe.bottom, walk.windowBounds.size.width,
            walk.unsafe.bottom);
        bool top = !isEmpty(intersection(visible, statusBar));
        bool bottom = !isEmpty(intersection(visible, homeIndicator));
        if (top != bottom)
            walk.add(ScreenFindingKind::UnsafeArea, view, frame, top ? "under the status bar" : "on the home indicator");
    }

    if (auto* image = dynamic_cast<const UIImageView*>(&view); image && !image->displayedImage() && image->subviews().empty()
        && colorAlpha(image->backgroundColor()) < 0.01)
        walk.add(ScreenFindingKind::MissingPicture, view, frame, "shows no picture");

    // A backdrop dims or blurs all the screen beneath it.
    bool backdrop = dynamic_cast<const UIVisualEffectView*>(&view)
        || (colorAlpha(view.backgroundColor()) > 0.05 && colorAlpha(view.backgroundColor()) < 0.95 && view.subviews().empty());
    if (backdrop && frame.size.width >= walk.windowBounds.size.width - kSlack && frame.size.height >= walk.windowBounds.size.height * 0.6
        && !contains(frame, walk.windowBounds))
        walk.add(ScreenFindingKind::BackdropGap, view, frame, "leaves part of the window uncovered");

    if (hasContent(view))
        checkCovering(view, visible, walk);
    checkPanel(view, frame, walk);

    if (view.clipsToBounds())
        clipRect = visible;
    for (const auto& subview : view.subviews())
        visit(*subview, clipRect, walk);
}

void ScreenInspector::checkLabel(const UIView& view, CGRect frame, Walk& walk) const
{
    const auto& label = static_cast<const UILabel&>(view);
    std::string text = labelText(label);
    if (text.empty())
        return;
    checkLanguage(view, text, frame, walk);

    CGSize room = label.bounds().size;
    CGSize needed = label.sizeThatFits({ room.width, std::numeric_limits<CGFloat>::max() / 4 });
    CGFloat neededWidth = needed.width;
    if (label.numberOfLines() == 1 && label.adjustsFontSizeToFitWidth())
        neededWidth *= label.minimumScaleFactor() > 0 ? label.minimumScaleFactor() : 0.1;
    bool cutWidth = label.numberOfLines() == 1 && neededWidth > room.width + kSlack;
    bool cutHeight = needed.height > room.height + kLineSlack;
    if (cutWidth || cutHeight)
        walk.add(ScreenFindingKind::TextCut, view, frame, "needs " + formatSize({ neededWidth, needed.height }) + " in " + formatSize(room));
}

void ScreenInspector::checkLanguage(const UIView& view, const std::string& text, CGRect frame, Walk& walk) const
{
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
        const auto& siblings = level->superview()->subviews();
        auto after = std::ranges::find_if(siblings, [level](const auto& sibling) { return sibling.get() == level; });
        for (auto it = after == siblings.end() ? after : std::next(after); it != siblings.end(); ++it) {
            if (!isOpaque(**it))
                continue;
            CGRect overlap = intersection(frame, walk.inWindow(**it));
            if (!isEmpty(overlap) && overlap.size.width > 1 && overlap.size.height > 1)
                walk.add(ScreenFindingKind::Covered, view, frame, "under " + (*it)->className() + " \"" + shownText(**it) + "\"");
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
    if (view.layer()->cornerRadius() <= 0 || dynamic_cast<const UIControl*>(&view) || !holdsContent(view))
        return;
    bool paints = colorAlpha(view.backgroundColor()) > 0.01 || std::ranges::any_of(view.subviews(), [](const auto& subview) {
        return shows(*subview) && dynamic_cast<const UIVisualEffectView*>(subview.get());
    });
    if (!paints)
        return;
    CGColorRGBA beneath = colourBeneath(view);
    if (contrast(ownColour(view, beneath), beneath) < kLeastContrast)
        walk.add(ScreenFindingKind::PanelUnseen, view, frame, "its fill is hardly different from what lies behind it");
}
