/*
 * Holds the icon set as data: each entry pairs a name and a size in points with a function that
 * draws the picture on an IconCanvas. Nothing is drawn while the lists are built; the functions
 * run when a caller invokes them, so they may only use file-level values or copies they captured.
 * Small helpers draw the signs that several icons share, scaled to a box or a size. Later shapes
 * cover earlier ones, so the order of calls inside an entry matters. Animated entries also receive
 * a frame number and work out their whole picture from it.
 */
#include "IconCatalog.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// These are built during static initialisation, so hex and what it calls must not rely on globals
// of other source files that may not be set up yet.
const auto kBlue = IconCanvas::hex(0x00ACFF);
const auto kLightBlue = IconCanvas::hex(0xD6F1FF);
const auto kGrey = IconCanvas::hex(0xB6B6B6);
const auto kLightGrey = IconCanvas::hex(0xE6E6E6);
const auto kDark = IconCanvas::hex(0x414141);
const auto kWhite = IconCanvas::hex(0xFFFFFF);
const auto kGreen = IconCanvas::hex(0x4CD964);
const auto kRed = IconCanvas::hex(0xFF3B30);

CGPoint point(CGFloat x, CGFloat y) { return CGPointMake(x, y); }

void chevronLeft(const IconCanvas& c, CGRect box, CGFloat width, const std::shared_ptr<UIColor>& color)
{
    // One stroke through three points, so the tip gets a round join. The box (8, 5, 7, 14) gives
    // (15, 5), (8, 12), (15, 19).
    c.strokeLines({ point(CGRectGetMaxX(box), box.origin.y), point(box.origin.x, CGRectGetMidY(box)), point(CGRectGetMaxX(box), CGRectGetMaxY(box)) },
        width, color);
}

void chevronRight(const IconCanvas& c, CGRect box, CGFloat width, const std::shared_ptr<UIColor>& color)
{
    // The box bounds the points, not the ink: half the line width spills over each side. In the 8
    // by 14 arrows the points run from 1.5 to 12.5 in y, and a width of 1.5 takes the ink from
    // 0.75 to 13.25, still inside the canvas.
    c.strokeLines({ point(box.origin.x, box.origin.y), point(CGRectGetMaxX(box), CGRectGetMidY(box)), point(box.origin.x, CGRectGetMaxY(box)) },
        width, color);
}

void cross(const IconCanvas& c, CGRect box, CGFloat width, const std::shared_ptr<UIColor>& color)
{
    c.strokeLines({ box.origin, point(CGRectGetMaxX(box), CGRectGetMaxY(box)) }, width, color);
    c.strokeLines({ point(CGRectGetMaxX(box), box.origin.y), point(box.origin.x, CGRectGetMaxY(box)) }, width, color);
}

// A check mark filling the box.
void check(const IconCanvas& c, CGRect box, CGFloat width, const std::shared_ptr<UIColor>& color)
{
    // The low corner sits 38% across on the bottom edge. The box (1.5, 1.5, 13, 9) gives a start
    // at (1.5, 6.45), the corner at (6.44, 10.5) and the end at (14.5, 1.5).
    c.strokeLines({ point(box.origin.x, box.origin.y + box.size.height * 0.55), point(box.origin.x + box.size.width * 0.38, CGRectGetMaxY(box)),
                      point(CGRectGetMaxX(box), box.origin.y) },
        width, color);
}

// The Bluetooth rune in the box.
void bluetooth(const IconCanvas& c, CGRect box, CGFloat width, const std::shared_ptr<UIColor>& color)
{
    CGFloat left = box.origin.x, top = box.origin.y, w = box.size.width, h = box.size.height;
    // The rune is one unbroken line, so the order of the points is the shape: down across to the
    // right, in to the foot of the spine, straight up it, out to the right and down across to the
    // left. In the box (4.5, 1.5, 7, 13) the spine is at x = 8 and the diagonals turn at y = 5.14
    // and 10.86.
    c.strokeLines({ point(left, top + h * 0.28), point(left + w, top + h * 0.72), point(left + w / 2, top + h), point(left + w / 2, top),
                      point(left + w, top + h * 0.28), point(left, top + h * 0.72) },
        width, color);
}

// Wi-Fi arcs rising from a dot at the bottom centre.
void wifi(const IconCanvas& c, CGPoint base, CGFloat size, CGFloat width, const std::shared_ptr<UIColor>& color)
{
    // The line width doubles as the dot's radius. With y down, 225 to 315 degrees clockwise passes
    // through 270, straight up, so the arcs form a quarter fan above the base. Size 40 gives radii
    // 14, 26 and 38; the base must leave that much room above it.
    c.fillCircle(base, width, color);
    for (CGFloat ring : { 0.35, 0.65, 0.95 })
        c.strokeArc(base, size * ring, 225, 315, width, color);
}

// A wristband seen from the front: strap and screen.
void band(const IconCanvas& c, CGPoint center, CGFloat height, const std::shared_ptr<UIColor>& strap, const std::shared_ptr<UIColor>& screen)
{
    // All measures are shares of the height, so the band scales as a whole. Height 80 gives a
    // strap 27.2 wide, a case of 35.2 by 40 and a screen of about 25.3 by 32. The case repeats the
    // strap colour and the screen goes on last, which leaves the case showing as a rim.
    CGFloat strapWidth = height * 0.34;
    c.fillRoundedRect(CGRectMake(center.x - strapWidth / 2, center.y - height / 2, strapWidth, height), strapWidth / 2, strap);
    CGFloat screenWidth = height * 0.44, screenHeight = height * 0.5;
    c.fillRoundedRect(CGRectMake(center.x - screenWidth / 2, center.y - screenHeight / 2, screenWidth, screenHeight), screenWidth * 0.3, strap);
    c.fillRoundedRect(CGRectMake(center.x - screenWidth * 0.36, center.y - screenHeight * 0.4, screenWidth * 0.72, screenHeight * 0.8),
        screenWidth * 0.2, screen);
}

void battery(const IconCanvas& c, CGFloat level, const std::shared_ptr<UIColor>& fill)
{
    // The coordinates are fixed for a 24 by 12 canvas, and level runs from 0 to 1. The charge
    // starts at x = 2.6 and is 16.8 wide when full, ending at 19.4, so the gap to the outline is
    // the same at both ends; a level of 0.25 is 4.2 wide. Level 0 draws the empty case alone.
    c.strokeRoundedRect(CGRectMake(1, 1, 20, 10), 2.5, 1.2, kDark);
    c.fillRoundedRect(CGRectMake(21.6, 4, 1.6, 4), 0.8, kDark);
    if (level > 0)
        c.fillRoundedRect(CGRectMake(2.6, 2.6, 16.8 * level, 6.8), 1.5, fill);
}

// A phone screen picture of a settings list, one row highlighted, with a title in the language.
void settingsScreen(const IconCanvas& c, const std::string& title, const std::string& row, bool bluetoothRow)
{
    c.fillRoundedRect(CGRectMake(4, 4, 252, 132), 10, kLightGrey);
    c.fillRoundedRect(CGRectMake(4, 4, 252, 30), 10, kWhite);
    c.drawText(title, CGRectMake(4, 9, 252, 20), 13, kDark, true);
    for (int i = 0; i < 3; ++i) {
        // Rows start at y = 42, 73 and 104 and are 26 high, so the last ends at 130, inside the
        // panel's lower edge at 136. The middle one is the highlighted row.
        CGFloat y = 42 + i * 31;
        bool highlighted = i == 1;
        c.fillRoundedRect(CGRectMake(12, y, 236, 26), 6, highlighted ? kLightBlue : kWhite);
        if (highlighted) {
            c.drawText(row, CGRectMake(40, y + 5, 150, 16), 11, kDark);
            if (bluetoothRow)
                bluetooth(c, CGRectMake(22, y + 6, 8, 14), 1.5, kBlue);
            else
                c.fillCircle(point(26, y + 13), 6, kBlue);
            c.fillCircle(point(232, y + 13), 7, kBlue);
            c.drawText("i", CGRectMake(225, y + 5, 14, 16), 10, kWhite, true);
        } else {
            // Plain bars stand in for text on the other rows, 90 wide on the first and 70 on the
            // last.
            c.fillRoundedRect(CGRectMake(40, y + 10, 90 - i * 10, 6), 3, kGrey);
        }
    }
}

// The points of a polyline up to a share of its length.
std::vector<CGPoint> partOfPolyline(const std::vector<CGPoint>& points, CGFloat share)
{
    // The total length comes first, so share measures distance along the line rather than a number
    // of points; the sign then grows evenly across segments of different length. The list must
    // hold at least one point.
    CGFloat total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    CGFloat left = total * std::clamp<CGFloat>(share, 0, 1);
    std::vector<CGPoint> part { points.front() };
    // Whole segments are used up until left falls inside one. For the check mark of loading3,
    // about 19.1 long, a share of 0.5 leaves 9.56: the first segment takes 6.36, and the remaining
    // 3.19 covers a quarter of the second, ending near (17.6, 20.1).
    for (std::size_t i = 1; i < points.size() && left > 0; ++i) {
        CGFloat length = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        // Capped at 1 so a segment never runs past its own end. A repeated point has length 0, and
        // the division then gives infinity, which the cap also turns into 1.
        CGFloat t = std::min<CGFloat>(1, left / length);
        part.push_back(point(points[i - 1].x + (points[i].x - points[i - 1].x) * t, points[i - 1].y + (points[i].y - points[i - 1].y) * t));
        // Subtracting the full length takes left to zero or below on the segment that was cut,
        // which ends the loop.
        left -= length;
    }
    return part;
}

// A ring drawn round from the top over the first frames, then a sign inside it stroke by stroke.
void ringThenSign(const IconCanvas& c, int frame, int ringFrames, int signFrames, const std::shared_ptr<UIColor>& color,
    const std::function<void(CGFloat share)>& sign)
{
    const CGPoint center = point(17.5, 17.5);
    // Counting from frame + 1 makes the first frame show a piece of ring already: with 8 ring
    // frames, frame 0 draws 45 degrees and frame 7 closes it.
    CGFloat ring = std::min<CGFloat>(1, CGFloat(frame + 1) / ringFrames);
    c.strokeCircle(center, 14, 2.5, kLightGrey);
    // The closed ring is drawn as a circle, so no arc with a full 360 degree sweep is asked for.
    if (ring >= 1)
        c.strokeCircle(center, 14, 2.5, color);
    else
        c.strokeArc(center, 14, -90, -90 + 360 * ring, 2.5, color);
    // The sign starts on the frame after the ring closes. With 8 and 4 frames its shares are 0.25,
    // 0.5, 0.75 and 1 on frames 8 to 11, so the two counts must add up to the length of the
    // animation for the sign to finish.
    if (frame >= ringFrames)
        sign(CGFloat(frame - ringFrames + 1) / signFrames);
}

// Makes the spinner as 20 separate icons, loading1_0 to loading1_19. Each turns the quarter arc 18
// degrees further, and 20 times 18 is 360, so the first follows the last without a jump. A new
// frame count needs a new step.
std::vector<Icon> loadingFrames()
{
    std::vector<Icon> frames;
    for (int frame = 0; frame < 20; ++frame) {
        // frame is captured by value, because the function is called after the loop variable is
        // gone.
        frames.push_back({ "loading1_" + std::to_string(frame), CGSizeMake(30, 30), [frame](const IconCanvas& c) {
                              CGFloat start = frame * 18.0;
                              c.strokeCircle(point(15, 15), 11, 2.5, kLightGrey);
                              c.strokeArc(point(15, 15), 11, start, start + 90, 2.5, kBlue);
                          } });
    }
    return frames;
}

}

std::vector<Icon> IconCatalog::all()
{
    // Coordinates in an entry are in points of that entry's own size, so changing a size means
    // moving its shapes too.
    std::vector<Icon> icons = {
        { "ic_backarrow_black", CGSizeMake(24, 24), [](const IconCanvas& c) { chevronLeft(c, CGRectMake(8, 5, 7, 14), 2, kDark); } },
        { "ic_close_black", CGSizeMake(24, 24), [](const IconCanvas& c) { cross(c, CGRectMake(6, 6, 12, 12), 2, kDark); } },
        { "DB_ic_close", CGSizeMake(24, 24), [](const IconCanvas& c) { cross(c, CGRectMake(7, 7, 10, 10), 1.8, kGrey); } },
        { "Mine_zh_icn_arrow", CGSizeMake(8, 14), [](const IconCanvas& c) { chevronRight(c, CGRectMake(1.5, 1.5, 5, 11), 1.5, kGrey); } },
        { "icon_rightarrow", CGSizeMake(8, 14), [](const IconCanvas& c) { chevronRight(c, CGRectMake(1.5, 1.5, 5, 11), 1.5, kGrey); } },
        { "GSE_choose2", CGSizeMake(16, 12), [](const IconCanvas& c) { check(c, CGRectMake(1.5, 1.5, 13, 9), 1.8, kBlue); } },
        { "GS_icon_network", CGSizeMake(80, 80), [](const IconCanvas& c) {
             wifi(c, point(40, 58), 40, 4, kGrey);
             c.strokeLines({ point(16, 16), point(64, 64) }, 4, kGrey);
         } },
        { "DB_ic_unselect_gray", CGSizeMake(20, 20), [](const IconCanvas& c) { c.strokeCircle(point(10, 10), 8.5, 1.2, kGrey); } },
        { "DB_ic_multiselect_gray", CGSizeMake(20, 20), [](const IconCanvas& c) {
             c.fillCircle(point(10, 10), 9, kBlue);
             check(c, CGRectMake(5.5, 6.5, 9, 7), 1.6, kWhite);
         } },
        { "icn_unchoiced", CGSizeMake(22, 22), [](const IconCanvas& c) { c.strokeCircle(point(11, 11), 9.5, 1.2, kGrey); } },
        { "icn_choiced", CGSizeMake(22, 22), [](const IconCanvas& c) {
             c.fillCircle(point(11, 11), 10, kBlue);
             check(c, CGRectMake(6, 7, 10, 8), 1.8, kWhite);
         } },
        { "home_page_bluetooth", CGSizeMake(16, 16), [](const IconCanvas& c) { bluetooth(c, CGRectMake(4.5, 1.5, 7, 13), 1.4, kBlue); } },
        { "home_page_bluetooth_gray", CGSizeMake(16, 16), [](const IconCanvas& c) { bluetooth(c, CGRectMake(4.5, 1.5, 7, 13), 1.4, kGrey); } },
        { "home_page_wifi", CGSizeMake(16, 16), [](const IconCanvas& c) { wifi(c, point(8, 13), 12, 1.3, kBlue); } },
        { "home_page_gprs", CGSizeMake(16, 16), [](const IconCanvas& c) {
             // Height and top change together, so all four bars stand on y = 14: the first runs
             // from 10.4 with height 3.6, the last from 2.6 with height 11.4.
             for (int bar = 0; bar < 4; ++bar)
                 c.fillRoundedRect(CGRectMake(2 + bar * 3.3, 13 - (bar + 1) * 2.6, 2.2, (bar + 1) * 2.6 + 1), 0.8, kBlue);
         } },
        { "connect_device", CGSizeMake(16, 16), [](const IconCanvas& c) {
             // The two capsules span x from 1.5 to 9 and from 7 to 14.5; the overlap of 2 makes
             // them read as links of a chain.
             c.strokeRoundedRect(CGRectMake(1.5, 5.5, 7.5, 5), 2.5, 1.4, kBlue);
             c.strokeRoundedRect(CGRectMake(7, 5.5, 7.5, 5), 2.5, 1.4, kBlue);
         } },
        { "devicelist_empty", CGSizeMake(120, 120), [](const IconCanvas& c) {
             c.fillCircle(point(60, 60), 56, kLightGrey);
             band(c, point(60, 60), 80, kGrey, kWhite);
         } },
        { "DB_device_placeholder", CGSizeMake(60, 60), [](const IconCanvas& c) { band(c, point(30, 30), 50, kLightGrey, kWhite); } },
        { "General_OptionsPlaceHolder", CGSizeMake(24, 24), [](const IconCanvas& c) {
             for (CGFloat x : { 6.0, 12.0, 18.0 })
                 c.fillCircle(point(x, 12), 2, kGrey);
         } },
        { "DB_Wave_Circle", CGSizeMake(200, 200), [](const IconCanvas& c) { c.strokeCircle(point(100, 100), 97, 3, IconCanvas::hex(0x00ACFF, 0.5)); } },
        { "DB_ic_phone", CGSizeMake(60, 100), [](const IconCanvas& c) {
             c.strokeRoundedRect(CGRectMake(6, 3, 48, 94), 9, 3, kBlue);
             c.fillRoundedRect(CGRectMake(22, 9, 16, 3), 1.5, kBlue);
             c.strokeCircle(point(30, 87), 4, 2, kBlue);
             bluetooth(c, CGRectMake(24, 34, 12, 26), 2.5, kBlue);
         } },
        { "DB_power_loading", CGSizeMake(24, 12), [](const IconCanvas& c) { battery(c, 0, kGrey); c.fillCircle(point(11, 6), 1.2, kGrey); } },
        { "DB_icon_battery_0", CGSizeMake(24, 12), [](const IconCanvas& c) { battery(c, 0.06, kRed); } },
        { "DB_icon_battery_25", CGSizeMake(24, 12), [](const IconCanvas& c) { battery(c, 0.25, kRed); } },
        { "DB_icon_battery_50", CGSizeMake(24, 12), [](const IconCanvas& c) { battery(c, 0.5, kGreen); } },
        { "DB_icon_battery_75", CGSizeMake(24, 12), [](const IconCanvas& c) { battery(c, 0.75, kGreen); } },
        { "DB_icon_battery_100", CGSizeMake(24, 12), [](const IconCanvas& c) { battery(c, 1, kGreen); } },
        { "DB_icon_power_charging", CGSizeMake(24, 12), [](const IconCanvas& c) {
             // The bolt is white, so the full green charge has to be under it.
             battery(c, 1, kGreen);
             c.fillPolygon({ point(12.5, 2), point(8, 6.8), point(11, 6.8), point(9.5, 10), point(14, 5.2), point(11, 5.2) }, kWhite);
         } },
        // The upgrade ring's white number and strokes lie on these: a disc deep enough for white
        // text to read on it (contrast above 4.5:1), under faint white rims.
        { "OTA_Circle_back", CGSizeMake(200, 200), [](const IconCanvas& c) { c.fillCircle(point(100, 100), 100, IconCanvas::hex(0x006FC4)); } },
        { "OTA_Circle_outside", CGSizeMake(220, 220), [](const IconCanvas& c) { c.strokeCircle(point(110, 110), 108, 2, IconCanvas::hex(0xFFFFFF, 0.35)); } },
        { "OTA_Circle_inside", CGSizeMake(180, 180), [](const IconCanvas& c) { c.strokeCircle(point(90, 90), 88, 2, IconCanvas::hex(0xFFFFFF, 0.5)); } },
        { "OTA_ic_done", CGSizeMake(60, 60), [](const IconCanvas& c) { check(c, CGRectMake(12, 17, 36, 26), 5, kWhite); } },
        { "OTA_ic_fail", CGSizeMake(40, 40), [](const IconCanvas& c) {
             c.strokeCircle(point(20, 20), 17, 2.5, kWhite);
             cross(c, CGRectMake(13, 13, 14, 14), 2.5, kWhite);
         } },
        { "OTA_ic_Equipment upgrade ic_up", CGSizeMake(120, 120), [](const IconCanvas& c) {
             c.fillCircle(point(60, 60), 58, kLightBlue);
             // The band sits left of the centre to make room for the arrow badge, which is drawn
             // after it and covers its corner.
             band(c, point(52, 62), 84, kBlue, kWhite);
             c.fillCircle(point(88, 32), 16, kBlue);
             c.strokeLines({ point(88, 41), point(88, 24) }, 3, kWhite);
             c.strokeLines({ point(81, 30), point(88, 23), point(95, 30) }, 3, kWhite);
         } },
        { "OTA_Detail Disclosure", CGSizeMake(22, 22), [](const IconCanvas& c) {
             c.strokeCircle(point(11, 11), 9.5, 1.3, kWhite);
             c.fillCircle(point(11, 6.5), 1.3, kWhite);
             c.strokeLines({ point(11, 9.5), point(11, 16) }, 1.8, kWhite);
         } },
        { "OTA_img_Upgrade prompt", CGSizeMake(80, 80), [](const IconCanvas& c) {
             c.fillCircle(point(40, 40), 38, kBlue);
             // The shaft stops one point below the tip of the head: its round end reaches y = 21,
             // hidden under the head's round corner, which reaches y = 20.
             c.strokeLines({ point(40, 58), point(40, 24) }, 6, kWhite);
             c.strokeLines({ point(26, 37), point(40, 23), point(54, 37) }, 6, kWhite);
         } },
        { "OTA_img_Bluetooth pairing request", CGSizeMake(260, 160), [](const IconCanvas& c) {
             c.fillRoundedRect(CGRectMake(30, 10, 200, 140), 14, kLightGrey);
             c.fillCircle(point(130, 50), 22, kBlue);
             bluetooth(c, CGRectMake(123, 36, 14, 28), 2.5, kWhite);
             c.fillRoundedRect(CGRectMake(60, 86, 140, 8), 4, kGrey);
             c.fillRoundedRect(CGRectMake(80, 102, 100, 8), 4, kGrey);
             // The rules mark off two buttons: the line at y = 124 crosses the whole panel, and
             // the one at x = 130, its middle, runs down to the panel's lower edge at 150.
             c.strokeLines({ point(30, 124), point(230, 124) }, 1, kGrey);
             c.strokeLines({ point(130, 124), point(130, 150) }, 1, kGrey);
             cross(c, CGRectMake(74, 132, 10, 10), 2, kRed);
         } },
        { "OTA_img_setting_cn", CGSizeMake(260, 140), [](const IconCanvas& c) { settingsScreen(c, "设置", "蓝牙", false); } },
        { "OTA_img_setting_en", CGSizeMake(260, 140), [](const IconCanvas& c) { settingsScreen(c, "Settings", "Bluetooth", false); } },
        { "OTA_img_Bluetooth_cn", CGSizeMake(260, 140), [](const IconCanvas& c) { settingsScreen(c, "蓝牙", "手环", true); } },
        { "OTA_img_Bluetooth_en", CGSizeMake(260, 140), [](const IconCanvas& c) { settingsScreen(c, "Bluetooth", "Band", true); } },
    };
    // The reference is not const, so the move below can take each icon's name and function instead
    // of copying them.
    for (Icon& frame : loadingFrames())
        icons.push_back(std::move(frame));
    return icons;
}

std::vector<AnimatedIcon> IconCatalog::animations()
{
    // A local, so the functions of loading4 capture it by value; they are called after this method
    // has returned.
    const auto kOrange = IconCanvas::hex(0xF9764B);
    return {
        // Syncing: a blue quarter turning round a grey ring, for as long as it shows.
        { "loading2", CGSizeMake(35, 35), 12, [](int) { return 8; }, [](const IconCanvas& c, int frame) {
             // Frame 0 starts at the top, and 12 steps of 30 degrees make one full turn, so the
             // loop has no jump.
             CGFloat start = -90 + frame * 30.0;
             c.strokeCircle(point(17.5, 17.5), 14, 2.5, kLightGrey);
             c.strokeArc(point(17.5, 17.5), 14, start, start + 90, 2.5, kBlue);
             c.fillPolygon({ point(15.5, 12), point(21.5, 17.5), point(15.5, 23) }, kBlue);
         } },
        // Synced: the ring closes, then a check mark; shown once, resting on the last frame.
        { "loading3", CGSizeMake(35, 35), 12, [](int frame) { return frame == 11 ? 50 : 4; }, [](const IconCanvas& c, int frame) {
             // 8 ring frames and 4 sign frames fill the 12 of this entry; the check mark is whole
             // on frame 11, the one given 50 instead of 4. Capturing c by reference is enough
             // here, since ringThenSign calls the function before it returns.
             ringThenSign(c, frame, 8, 4, kBlue, [&c](CGFloat share) {
                 c.strokeLines(partOfPolyline({ point(11, 18), point(15.5, 22.5), point(24, 13) }, share), 2.8, kBlue);
             });
         } },
        // Failed: the ring closes in orange, then an exclamation mark.
        { "loading4", CGSizeMake(35, 35), 12, [](int frame) { return frame == 11 ? 50 : 4; }, [kOrange](const IconCanvas& c, int frame) {
             ringThenSign(c, frame, 8, 4, kOrange, [&c, kOrange](CGFloat share) {
                 c.strokeLines(partOfPolyline({ point(17.5, 9.5), point(17.5, 20) }, share), 3, kOrange);
                 // The dot waits for the finished stroke, so it appears on frame 11 alone.
                 if (share >= 1)
                     c.fillCircle(point(17.5, 25), 1.8, kOrange);
             });
         } },
    };
}
