/*
 * Draws the application's visible windows into one image, encodes it as PNG and either adds a
 * numbered page or, when the bytes equal the last picture's, lengthens the last page's caption.
 * The page list, the running number and the last picture's bytes move on together once a file is
 * written, and the HTML index is then rebuilt from the whole page list. One witness, shared by all
 * books, sees a new picture's page before its file exists.
 */
#include "DemoScreenBook.h"

#include "foundation/Data.h"
#include "graphics/NSAttributes.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "graphics/NSParagraphStyle.h"
#include "uikit/UIApplication.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr CGFloat kStatusBarHeight = 20;

// A fixed time keeps pictures of one tour comparable between runs.
void drawStatusBar(CGSize screen)
{
    // The bar follows the application's own state, so a screen that hides it is pictured without
    // one, and its text turns white or black with the style the screen asked for.
    auto& application = UIApplication::sharedApplication();
    if (application.isStatusBarHidden())
        return;
    auto color = application.statusBarStyle() == UIStatusBarStyle::LightContent ? UIColor::whiteColor() : UIColor::blackColor();
    auto attributes = NSAttributes::withFont(UIFont::boldSystemFontOfSize(12), color);
    // Lines that do not fit their rectangle are not drawn: leave the font its whole line.
    drawInRect("9:41", CGRectMake(screen.width / 2 - 20, 1, 40, kStatusBarHeight + 4), attributes);
    // Starts 42 points from the right edge and is 40 wide, which leaves a margin of 2.
    drawInRect("100%", CGRectMake(screen.width - 42, 1, 40, kStatusBarHeight + 4), attributes);
}

// The on-screen keyboard has no view of its own: draw the number pad where it stands.
void drawKeyboard()
{
    const auto& keyboard = UIKeyboard::shared();
    if (!keyboard.isVisible())
        return;
    const CGRect frame = keyboard.frame();
    UIColor::colorWithWhite(0.82, 1)->setFill();
    UIRectFill(frame);
    static constexpr const char* kKeys[] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫" };
    // Three columns share the width left by four gaps, and four rows the height left by five. A
    // keyboard of 320 by 216 points gets keys of (320 - 24) / 3 = 98.7 by (216 - 30) / 4 = 46.5.
    const CGFloat gap = 6;
    const CGFloat width = (frame.width() - 4 * gap) / 3;
    const CGFloat height = (frame.height() - 5 * gap) / 4;
    auto attributes = NSAttributes::withFont(UIFont::systemFontOfSize(24), UIColor::blackColor());
    auto paragraph = std::make_shared<NSMutableParagraphStyle>();
    paragraph->setAlignment(NSTextAlignment::Center);
    attributes.paragraphStyle = paragraph;
    for (int index = 0; index < 12; ++index) {
        // The remainder gives the column and the quotient the row: index 10, the zero, falls in
        // column 1 of row 3, the middle of the bottom row.
        const CGRect key = CGRectMake(frame.minX() + gap + (index % 3) * (width + gap), frame.minY() + gap + (index / 3) * (height + gap), width, height);
        // The empty label keeps its place in the grid, so the zero stays centred, but the
        // keyboard's grey shows through there instead of a key.
        if (*kKeys[index] == '\0')
            continue;
        UIColor::whiteColor()->setFill();
        UIRectFill(key);
        drawInRect(kKeys[index], CGRectMake(key.minX(), key.midY() - 20, key.width(), 40), attributes);
    }
}

// Fits text for element content and for attributes in double quotes, the only kind writeIndex puts
// text into; a single-quoted attribute would need the apostrophe replaced too. One pass over the
// input means an ampersand it has just written is not escaped again.
std::string escaped(const std::string& text)
{
    std::string html;
    for (char c : text) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        default: html += c;
        }
    }
    return html;
}

// Number 7 with "Do not disturb: time wheel" gives "07-do-not-disturb-time-wheel.png": the colon
// adds a hyphen and the space after it adds none. Bytes outside ASCII letters and digits count as
// separators, so a name without any such letter or digit becomes "screen". The leading number
// keeps two pictures of the same name apart.
std::string fileName(std::size_t number, const std::string& name)
{
    std::string slug;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (plain)
            slug += c;
        else if (c >= 'A' && c <= 'Z')
            slug += static_cast<char>(c - 'A' + 'a');
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    char number2[8];
    std::snprintf(number2, sizeof number2, "%02zu", number);
    return std::string(number2) + "-" + (slug.empty() ? "screen" : slug) + ".png";
}

// A local static is built on first use, so a witness can be set before any book exists.
DemoScreenBook::Witness& witness()
{
    static DemoScreenBook::Witness shared;
    return shared;
}

} // namespace

void DemoScreenBook::setWitness(Witness witness)
{
    ::witness() = std::move(witness);
}

DemoScreenBook::DemoScreenBook(std::string outDirectory, std::string note)
    : m_outDirectory(std::move(outDirectory))
    , m_note(std::move(note))
{
}

std::string DemoScreenBook::folder() const
{
    return (fs::path(m_outDirectory) / "screens").string();
}

// The last picture, the page list and the number change only after the file is written. A failed
// write therefore leaves the number free for the next picture, and the same screen can be pictured
// again without counting as a repeat.
bool DemoScreenBook::add(const std::string& name, const std::string& step, Road road)
{
    std::error_code error;
    fs::create_directories(folder(), error);
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    // This is a copy, so hiding and sorting below leave the application's own window list as it
    // was.
    auto windows = UIApplication::sharedApplication().windows();
    std::erase_if(windows, [](const auto& window) { return window->isHidden(); });
    // Lower levels are drawn first and end up underneath. The stable sort keeps windows of equal
    // level in the application's order.
    std::ranges::stable_sort(windows, {}, [](const auto& window) { return window->windowLevel(); });
    // The context is opaque, so it is first filled with black for the parts that no window covers.
    // It must be closed again below, after the image has been taken from it.
    UIGraphicsBeginImageContextWithOptions(screen, true, kPictureScale);
    UIColor::blackColor()->setFill();
    UIRectFill(CGRectMake(0, 0, screen.width, screen.height));
    for (const auto& window : windows)
        ViewRenderer::drawViewHierarchyInRect(*window, window->frame(), true);
    // Drawn after the windows, so that neither the keyboard nor the status bar is covered by one.
    drawKeyboard();
    drawStatusBar(screen);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();

    auto png = UIImagePNGRepresentation(image);
    if (!png)
        return false;
    // Equal bytes imply a page to extend, because the last picture is set only together with a new
    // page and addFile clears it. The caption becomes "first step; then: second step", while the
    // repeat's own name and road are dropped.
    if (png == m_lastPicture) {
        m_pages.back().step += "; then: " + step;
        return writeIndex();
    }
    // Only a picture that is written is looked over: a repeat shows what its first was checked for.
    const auto file = fileName(m_numbered + 1, name);
    if (::witness())
        ::witness()({ file, name, step, road, m_numbered + 1, m_demoStep }, windows);
    if (!png->writeToFile((fs::path(folder()) / file).string()))
        return false;
    m_lastPicture = std::move(png);
    // The increment gives the page the same number that its file name was built with above.
    m_pages.push_back({ file, name, step, road, ++m_numbered, m_demoStep });
    return writeIndex();
}

// Forgetting the last picture makes the next add write a new one, instead of putting its step into
// the caption of this foreign page. The running number does not move.
bool DemoScreenBook::addFile(const std::string& file, const std::string& name, const std::string& step, Road road)
{
    m_lastPicture.reset();
    m_pages.push_back({ file, name, step, road, 0, m_demoStep });
    return writeIndex();
}

bool DemoScreenBook::writeIndex() const
{
    struct Section {
        Road road;
        const char* title;
        const char* about;
    };
    // The order here is the order in the index. A page whose road has no row in this table is not
    // listed, so a new road needs one.
    static constexpr Section kSections[] = {
        { Road::Main, "The main road", "What a user meets who adds, sets up, upgrades and looks at devices without a hitch." },
        { Road::Failures, "When things go wrong", "What the user sees when a device, the phone or the server lets them down." },
        { Road::Kit, "The rest of the UI kit", "The kit's parts that the roads above do not show, as a host's own screens use them." },
    };
    // Needed here as well, since addFile can come before any picture has created the folder.
    std::error_code error;
    fs::create_directories(folder(), error);
    std::ofstream html(fs::path(folder()) / "index.html");
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>qvhost demo: the user's road</title>\n"
            "<style>body{font-family:sans-serif;background:#f2f2f2;margin:24px}figure{display:inline-block;vertical-align:top;"
            "width:300px;margin:0 16px 24px 0}img{width:300px;border:1px solid #ccc;background:#fff}figcaption{font-size:13px;"
            "margin-top:6px}figcaption b{display:block}p.note{background:#fff3c4;padding:8px 12px;border:1px solid #e0c860}</style>"
            "</head><body>\n<h1>The user's road through the screens</h1>\n";
    if (!m_note.empty())
        html << "<p class=\"note\">" << escaped(m_note) << "</p>\n";
    for (const auto& section : kSections) {
        if (std::ranges::none_of(m_pages, [&](const Page& page) { return page.road == section.road; }))
            continue;
        html << "<h2>" << section.title << "</h2>\n<p>" << section.about << "</p>\n";
        // Pages keep the order they were added in, and numbers run across roads: if picture 2
        // belongs to the failures, the main road shows 1 and then 3.
        for (const auto& page : m_pages) {
            if (page.road != section.road)
                continue;
            html << "<figure><img src=\"" << escaped(page.file) << "\" alt=\"" << escaped(page.name) << "\"><figcaption><b>";
            if (page.number > 0)
                html << page.number << ". ";
            html << escaped(page.name) << "</b>";
            if (!page.demoStep.empty())
                html << "<i>" << escaped(page.demoStep) << "</i>: ";
            html << escaped(page.step) << "</figcaption></figure>\n";
        }
    }
    html << "</body></html>\n";
    // A failed open or insertion leaves the stream in a failed state, so this one test speaks for
    // all the output above.
    return static_cast<bool>(html);
}
