/*
 * Draws small view trees into bitmaps and probes single pixels to see that frames, alpha,
 * transforms, shadows, masks, blur, text and shapes come out where they should. Most tests add
 * coloured views to the fixture's window, call render() for a snapshot and check points with
 * pixelAt and isColor. Coordinates are in points, whatever the scale of the image. Several tests
 * also write the window as a PNG to a temporary folder, which no check reads back. The last two
 * tests look at how snapshots share and reuse their bitmaps.
 */
#include "graphics/CGImageSource.h"
#include "graphics/UIBezierPath.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/CAShapeLayer.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIVisualEffectView.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Channels run from 0 to 255, with the colours no longer multiplied by alpha.
struct Pixel {
    int r, g, b, a;
};

// Straight channels of a point (in points) of an image at its scale.
Pixel pixelAt(const UIImage& image, CGFloat x, CGFloat y)
{
    // Truncation picks the pixel that contains the point: at scale 2, x = 69.5 gives column 139.
    std::uint32_t p = image.CGImage()->pixelAt(static_cast<std::size_t>(x * image.scale()), static_cast<std::size_t>(y * image.scale()));
    int a = p >> 24;
    // Stored colours are premultiplied, so this divides alpha back out: 64 at alpha 128 becomes
    // 127. A fully transparent pixel gives 0 instead of a division by zero, and the cap catches a
    // stored channel above its alpha.
    auto straight = [a](int c) { return a ? std::min(255, c * 255 / a) : 0; };
    return { straight(p >> 16 & 0xFF), straight(p >> 8 & 0xFF), straight(p & 0xFF), a };
}

::testing::AssertionResult isColor(Pixel p, int r, int g, int b, int tolerance = 4)
{
    // The tolerance covers the colours only. Alpha must be exactly 255, so a see-through pixel
    // fails whatever its colour.
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance && p.a == 255)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rgba(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// Makes the folder when needed; an existing one is no error. A later run writes over the file of
// the same name.
std::filesystem::path artifact(const std::string& name)
{
    auto folder = std::filesystem::temp_directory_path() / "qv-rendering-artifacts";
    std::filesystem::create_directories(folder);
    return folder / name;
}

std::shared_ptr<UIView> coloredView(CGRect frame, const std::shared_ptr<UIColor>& color)
{
    auto view = UIView::make(frame);
    view->setBackgroundColor(color);
    return view;
}

class RenderingTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is never made visible; snapshots draw it regardless.
        m_window = UIWindow::make(CGRectMake(0, 0, 200, 300));
        m_window->setBackgroundColor(UIColor::whiteColor());
    }

    // Gives no scale, so the image comes at the screen's. Each call draws the window again, so
    // views added later need a new call to show up.
    std::shared_ptr<UIImage> render() { return ViewRenderer::snapshotImage(*m_window); }

    std::shared_ptr<UIWindow> m_window;
};

}

TEST_F(RenderingTests, ColouredViewsShowWhereTheirFramesAre)
{
    auto red = coloredView(CGRectMake(10, 10, 60, 40), UIColor::redColor());
    auto blue = coloredView(CGRectMake(100, 20, 80, 80), UIColor::blueColor());
    auto nested = coloredView(CGRectMake(20, 20, 20, 20), UIColor::greenColor());
    blue->addSubview(nested);
    auto hidden = coloredView(CGRectMake(10, 200, 50, 50), UIColor::blackColor());
    hidden->setHidden(true);
    m_window->addSubview(red);
    m_window->addSubview(blue);
    m_window->addSubview(hidden);

    auto image = render();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), CGSizeMake(200, 300));
    EXPECT_EQ(image->scale(), UIScreen::mainScreen().scale());
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, artifact("coloured-views.png").string()));

    // Points in window coordinates, each with the opaque colour expected there.
    struct Probe {
        CGFloat x, y;
        int r, g, b;
    };
    const Probe probes[] = {
        { 40, 30, 255, 0, 0 },    // red
        { 110, 30, 0, 0, 255 },   // blue
        { 130, 50, 0, 255, 0 },   // nested green, in blue's coordinates
        { 5, 5, 255, 255, 255 },  // window background
        { 30, 220, 255, 255, 255 }, // hidden view
        { 69.5, 49.5, 255, 0, 0 }, // red's last pixel
        { 70.5, 30, 255, 255, 255 }, // just right of red
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(isColor(pixelAt(*image, p.x, p.y), p.r, p.g, p.b)) << p.x << "," << p.y;
}

TEST_F(RenderingTests, AlphaCornersClippingAndBorder)
{
    auto faded = coloredView(CGRectMake(10, 10, 40, 40), UIColor::blackColor());
    faded->setAlpha(0.5);
    auto rounded = coloredView(CGRectMake(60, 10, 60, 60), UIColor::redColor());
    // Half of the 60-point side, which turns the square into a circle.
    rounded->layer()->setCornerRadius(30);
    rounded->layer()->setBorderWidth(4);
    rounded->layer()->setBorderColor(UIColor::blueColor()->CGColor());
    auto clipper = coloredView(CGRectMake(10, 100, 40, 40), UIColor::greenColor());
    clipper->setClipsToBounds(true);
    // Spans 30 to 90 across and 120 to 180 down in the window, while its parent ends at 50 and
    // 140. The probe at (45, 145) therefore lies in this view but below the parent's edge.
    clipper->addSubview(coloredView(CGRectMake(20, 20, 60, 60), UIColor::blueColor()));
    auto spill = coloredView(CGRectMake(100, 100, 40, 40), UIColor::greenColor());
    spill->addSubview(coloredView(CGRectMake(20, 20, 60, 60), UIColor::blueColor()));
    for (auto& view : { faded, rounded, clipper, spill })
        m_window->addSubview(view);

    auto image = render();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, artifact("alpha-corners-clipping.png").string()));
    // Black at alpha 0.5 leaves half of the white: 255 x 0.5 is about 128.
    EXPECT_TRUE(isColor(pixelAt(*image, 30, 30), 128, 128, 128, 2)) << "half black over white";
    // About 39.6 points from the centre (90, 40), so beyond the radius of 30.
    EXPECT_TRUE(isColor(pixelAt(*image, 62, 12), 255, 255, 255)) << "outside the rounded corner";
    EXPECT_TRUE(isColor(pixelAt(*image, 90, 40), 255, 0, 0)) << "inside the circle";
    // The border takes up the 4 points from x = 60 to 64, within the frame.
    EXPECT_TRUE(isColor(pixelAt(*image, 61.5, 40), 0, 0, 255)) << "the border lies inside the edge";
    EXPECT_TRUE(isColor(pixelAt(*image, 45, 145), 255, 255, 255)) << "clipped to the superview";
    EXPECT_TRUE(isColor(pixelAt(*image, 135, 135), 0, 0, 255)) << "not clipped without clipsToBounds";
}

TEST_F(RenderingTests, TransformsRotateAndScaleAboutTheCentre)
{
    auto turned = coloredView(CGRectMake(50, 50, 100, 20), UIColor::redColor());
    turned->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
    auto squashed = coloredView(CGRectMake(20, 200, 40, 40), UIColor::blueColor());
    // A scale of zero has no inverse, so this also shows that such a matrix is drawn as nothing
    // rather than breaking the snapshot.
    squashed->setTransform(CGAffineTransformMakeScale(0, 0));
    m_window->addSubview(turned);
    m_window->addSubview(squashed);
    auto image = render();
    // Turned about its centre (100, 60): now 20 wide and 100 tall.
    EXPECT_TRUE(isColor(pixelAt(*image, 100, 20), 255, 0, 0));
    // The view covered this point before it was turned; now it spans only 90 to 110 across.
    EXPECT_TRUE(isColor(pixelAt(*image, 60, 60), 255, 255, 255));
    EXPECT_TRUE(isColor(pixelAt(*image, 40, 220), 255, 255, 255)) << "scaled to nothing";

    // A 3D transform is drawn flattened: a perspective rotation still leaves a visible view.
    CATransform3D perspective = CATransform3DIdentity;
    // The perspective entry of the matrix, minus one over the viewing distance: here 500 points.
    perspective.m34 = -1.0 / 500;
    // The rotation, about half a radian around the vertical axis, comes first and the perspective
    // is applied to its result.
    turned->layer()->setTransform(CATransform3DConcat(CATransform3DMakeRotation(0.5, 0, 1, 0), perspective));
    // The view's centre, which a rotation about it leaves in place.
    EXPECT_TRUE(isColor(pixelAt(*render(), 100, 60), 255, 0, 0));
}

TEST_F(RenderingTests, ShadowFallsBesideTheView)
{
    // White on a white window, so whatever darkens the picture comes from the shadow.
    auto card = coloredView(CGRectMake(50, 50, 100, 100), UIColor::whiteColor());
    card->layer()->setShadowColor(UIColor::blackColor()->CGColor());
    card->layer()->setShadowOpacity(1);
    card->layer()->setShadowOffset(CGSizeMake(0, 10));
    card->layer()->setShadowRadius(4);
    m_window->addSubview(card);
    auto image = render();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, artifact("shadow.png").string()));
    EXPECT_TRUE(isColor(pixelAt(*image, 100, 100), 255, 255, 255)) << "the card covers its shadow";
    // The card ends at y = 150 and its shadow, moved down by 10, at about 160. This point is 5
    // points inside the shadow and clear of the card.
    EXPECT_LT(pixelAt(*image, 100, 155).r, 120) << "below the card";
    EXPECT_TRUE(isColor(pixelAt(*image, 100, 40), 255, 255, 255)) << "nothing above: the shadow is offset down";
}

TEST_F(RenderingTests, GradientAndMaskLayers)
{
    auto gradient = CAGradientLayer::layer();
    gradient->setFrame(CGRectMake(0, 0, 100, 50));
    gradient->setColors({ UIColor::redColor()->CGColor(), UIColor::blueColor()->CGColor() });
    // Start and end are fractions of the layer's size, so this pair runs from the left edge to the
    // right at mid height.
    gradient->setStartPoint(CGPointMake(0, 0.5));
    gradient->setEndPoint(CGPointMake(1, 0.5));
    auto holder = UIView::make(CGRectMake(50, 20, 100, 50));
    holder->layer()->addSublayer(gradient);
    m_window->addSubview(holder);

    auto masked = coloredView(CGRectMake(50, 150, 100, 100), UIColor::greenColor());
    auto circle = CALayer::layer();
    circle->setFrame(CGRectMake(0, 0, 100, 100));
    // A mask contributes only its alpha, so the black never shows; it just has to be opaque.
    circle->setBackgroundColor(UIColor::blackColor()->CGColor());
    circle->setCornerRadius(50);
    masked->layer()->setMask(circle);
    m_window->addSubview(masked);

    auto image = render();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, artifact("gradient-mask.png").string()));
    // Two points in from either end of a 100-point gradient, so the far colour has mixed in by
    // only about 2 percent, or 5 of 255.
    Pixel left = pixelAt(*image, 52, 45), right = pixelAt(*image, 148, 45);
    EXPECT_GT(left.r, 230);
    EXPECT_LT(left.b, 25);
    EXPECT_GT(right.b, 230);
    EXPECT_LT(right.r, 25);
    EXPECT_TRUE(isColor(pixelAt(*image, 100, 200), 0, 255, 0)) << "inside the mask";
    // Inside the green view but about 66 points from the circle's centre, past its radius of 50.
    EXPECT_TRUE(isColor(pixelAt(*image, 53, 153), 255, 255, 255)) << "outside the round mask";
}

TEST_F(RenderingTests, LabelsAndTemplateImagesDrawTheirContent)
{
    auto label = UILabel::make(CGRectMake(10, 10, 180, 40));
    label->setText(std::string("设备 Device"));
    label->setTextColor(UIColor::blackColor());
    m_window->addSubview(label);

    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), false, 2);
    // UIRectFill uses the fill colour of the current context, so both calls have to come between
    // begin and end. The black is later replaced by the tint, since a template keeps only its
    // shape.
    UIColor::blackColor()->setFill();
    UIRectFill(CGRectMake(0, 0, 10, 10));
    auto square = UIGraphicsGetImageFromCurrentImageContext()->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
    UIGraphicsEndImageContext();
    auto icon = UIImageView::initWithImage(square);
    icon->setFrame(CGRectMake(20, 100, 40, 40));
    // Keeps the image at its own 10 points in the middle of the 40-point view: 35 to 45 across and
    // 115 to 125 down.
    icon->setContentMode(UIViewContentMode::Center);
    icon->setTintColor(UIColor::redColor());
    m_window->addSubview(icon);

    auto image = render();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, artifact("label-and-icon.png").string()));
    // Counts dark samples taken every half point over the label's frame. That proves some text is
    // there without depending on the exact shapes of the glyphs.
    int ink = 0;
    for (CGFloat y = 10; y < 50; y += 0.5)
        for (CGFloat x = 10; x < 190; x += 0.5)
            ink += pixelAt(*image, x, y).r < 100;
    EXPECT_GT(ink, 100) << "the label's text is drawn";

    // A badge lower than its font's line still shows its text.
    auto badge = UILabel::make(CGRectMake(100, 100, 16, 16));
    badge->setText(std::string("3"));
    badge->setFont(UIFont::systemFontOfSize(12));
    badge->setTextColor(UIColor::blackColor());
    m_window->addSubview(badge);
    // The earlier image was drawn before the badge was added, so the window is drawn again.
    image = render();
    int badgeInk = 0;
    for (CGFloat y = 100; y < 116; y += 0.5)
        for (CGFloat x = 100; x < 116; x += 0.5)
            badgeInk += pixelAt(*image, x, y).r < 100;
    EXPECT_GT(badgeInk, 10) << "a line taller than its label is drawn";

    // The same when Chinese beside Latin makes the line taller than the font's own.
    auto version = UILabel::make(CGRectMake(10, 160, 180, 13));
    version->setText(std::string("最新版本：V106"));
    version->setFont(UIFont::systemFontOfSize(13));
    version->setTextColor(UIColor::blackColor());
    m_window->addSubview(version);
    // Drawn once more for the new label; the two icon checks at the end read this image as well.
    image = render();
    int versionInk = 0;
    for (CGFloat y = 160; y < 173; y += 0.5)
        for (CGFloat x = 10; x < 190; x += 0.5)
            versionInk += pixelAt(*image, x, y).r < 100;
    EXPECT_GT(versionInk, 50) << "a mixed line taller than its label is drawn";
    EXPECT_TRUE(isColor(pixelAt(*image, 40, 120), 255, 0, 0)) << "template image in the tint";
    // Within the icon's frame but outside the image, which would be red here if it were stretched
    // to fill the view.
    EXPECT_TRUE(isColor(pixelAt(*image, 22, 102), 255, 255, 255)) << "centred at its own size";
}

TEST_F(RenderingTests, SnapshotsAndHierarchyDrawing)
{
    m_window->addSubview(coloredView(CGRectMake(0, 0, 100, 300), UIColor::redColor()));
    // Has to run before a context is begun: with none to draw into, the call reports false.
    EXPECT_FALSE(ViewRenderer::drawViewHierarchyInRect(*m_window, CGRectMake(0, 0, 20, 30), true)) << "no current context";

    // Into a smaller rectangle of the current context, scaled to fit.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(40, 60), false, 1);
    // 200 x 300 into 40 x 60 is a fifth of the size, so the red half ends at x = 20, between the
    // two probes.
    EXPECT_TRUE(ViewRenderer::drawViewHierarchyInRect(*m_window, CGRectMake(0, 0, 40, 60), true));
    auto small = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_TRUE(isColor(pixelAt(*small, 10, 30), 255, 0, 0));
    EXPECT_TRUE(isColor(pixelAt(*small, 30, 30), 255, 255, 255));

    auto snapshot = ViewRenderer::snapshotViewAfterScreenUpdates(*m_window, true);
    EXPECT_EQ(snapshot->bounds().size, CGSizeMake(200, 300));
    ASSERT_NE(snapshot->layer()->contents(), nullptr);
    // The contents are measured in pixels: at scale 2 they would be 400 wide for a view of 200
    // points.
    EXPECT_EQ(snapshot->layer()->contents()->width(), std::size_t(200 * UIScreen::mainScreen().scale()));

    // A snapshot view renders like the original.
    auto frame = UIWindow::make(CGRectMake(0, 0, 200, 300));
    frame->addSubview(snapshot);
    // The snapshot now stands in another window, so its pixels come from the bitmap it carries and
    // not from the original views.
    EXPECT_TRUE(isColor(pixelAt(*ViewRenderer::snapshotImage(*frame), 50, 150), 255, 0, 0));
}

TEST_F(RenderingTests, BlurViewsSoftenAndTintWhatIsBehindThem)
{
    // Black and white stripes, 4 points wide, under a dark and an extra-light blur view.
    for (int x = 0; x < 200; x += 8)
        m_window->addSubview(coloredView(CGRectMake(x, 0, 4, 300), UIColor::blackColor()));
    auto dark = UIVisualEffectView::initWithEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyle::Dark));
    dark->setFrame(CGRectMake(0, 0, 100, 150));
    auto light = UIVisualEffectView::initWithEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyle::ExtraLight));
    light->setFrame(CGRectMake(100, 0, 100, 150));
    // The blur views go in after the stripes, because they work on what lies behind them.
    m_window->addSubview(dark);
    m_window->addSubview(light);
    auto image = render();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, artifact("blur.png").string()));
    // Stripes start at multiples of 8, so x = 50 falls in the one from 48 to 52 and x = 54 in the
    // gap after it. At y = 200 both are below the blur views, which end at 150.
    Pixel stripe = pixelAt(*image, 50, 200), gap = pixelAt(*image, 54, 200);
    EXPECT_TRUE(isColor(stripe, 0, 0, 0) && isColor(gap, 255, 255, 255)) << "sharp below the blur views";
    Pixel darkOnStripe = pixelAt(*image, 50, 75), darkOnGap = pixelAt(*image, 54, 75);
    // The same two columns as above, now under the dark view, where black and white must have run
    // together.
    EXPECT_LT(std::abs(darkOnStripe.r - darkOnGap.r), 20) << "stripes are blurred away";
    EXPECT_LT(darkOnStripe.r, 80) << "dark tint";
    EXPECT_GT(pixelAt(*image, 150, 75).r, 200) << "extra-light tint";
}

TEST_F(RenderingTests, ShapeLayersFillStrokeAndStrokeAPart)
{
    auto ring = CAShapeLayer::layer();
    ring->setFrame(CGRectMake(0, 0, 100, 100));
    // A circle of radius 40 about (50, 50). With a line width of 8 the stroke lies between radius
    // 36 and 44, so it is centred on y = 10 at the top and y = 90 at the bottom.
    ring->setPath(UIBezierPath::bezierPathWithOvalInRect(CGRectMake(10, 10, 80, 80))->CGPath());
    // A shape layer fills with black unless told otherwise, so the fill has to be cleared to leave
    // just the ring.
    ring->setFillColor(nullptr);
    ring->setStrokeColor(UIColor::blueColor()->CGColor());
    ring->setLineWidth(8);
    // The first half of an oval that starts at 3 o'clock and runs clockwise: the lower half.
    ring->setStrokeEnd(0.5);
    auto holder = UIView::make(CGRectMake(0, 0, 100, 100));
    holder->layer()->addSublayer(ring);
    m_window->addSubview(holder);

    auto frame = CAShapeLayer::layer();
    frame->setFrame(CGRectMake(0, 150, 100, 100));
    auto path = UIBezierPath::bezierPathWithRect(CGRectMake(0, 0, 100, 100));
    // Both rectangles run the same way round, so the non-zero rule would fill the inner one as
    // well. Under even-odd, a point inside both is crossed twice and left out.
    path->appendPath(*UIBezierPath::bezierPathWithRect(CGRectMake(25, 25, 50, 50)));
    frame->setPath(path->CGPath());
    frame->setFillColor(UIColor::redColor()->CGColor());
    frame->setFillRule(kCAFillRuleEvenOdd);
    m_window->layer()->addSublayer(frame);

    auto image = render();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, artifact("shapes.png").string()));
    EXPECT_TRUE(isColor(pixelAt(*image, 50, 90), 0, 0, 255)) << "bottom of the ring is stroked";
    EXPECT_TRUE(isColor(pixelAt(*image, 50, 10), 255, 255, 255)) << "top of the ring is not";
    EXPECT_TRUE(isColor(pixelAt(*image, 50, 50), 255, 255, 255)) << "no fill";
    EXPECT_TRUE(isColor(pixelAt(*image, 10, 160), 255, 0, 0));
    // The layer starts at y = 150, so the hole spans 25 to 75 across and 175 to 225 down in the
    // window.
    EXPECT_TRUE(isColor(pixelAt(*image, 50, 200), 255, 255, 255)) << "the even-odd hole";
}

TEST_F(RenderingTests, RenderInContextUsesTheLayersOwnSpace)
{
    // Placed well outside the 20 x 20 context below. If the frame's origin were applied, the blue
    // would miss the bitmap altogether.
    auto view = coloredView(CGRectMake(100, 100, 20, 20), UIColor::blueColor());
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(20, 20), false, 1);
    ViewRenderer::renderInContext(*view->layer(), UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_TRUE(isColor(pixelAt(*image, 10, 10), 0, 0, 255)) << "the frame's origin is not applied";
}

TEST_F(RenderingTests, AMaskingLayerCastsItsShadowInwards)
{
    // A ring around the bounds, filled outside them: only its shadow shows, inside the edges.
    auto box = coloredView(CGRectMake(50, 50, 100, 100), UIColor::whiteColor());
    auto ring = CAShapeLayer::layer();
    ring->setFrame(box->bounds());
    // Clipping removes the fill, which lies entirely outside the bounds, and leaves the part of
    // the shadow that spreads inwards.
    ring->setMasksToBounds(true);
    ring->setFillRule(kCAFillRuleEvenOdd);
    ring->setFillColor(UIColor::blackColor()->CGColor());
    ring->setShadowColor(UIColor::blackColor()->CGColor());
    ring->setShadowOpacity(1);
    ring->setShadowRadius(6);
    // Reaches 20 points past the box on each side, which gives the ring enough body to cast a
    // shadow.
    auto path = UIBezierPath::bezierPathWithRect(CGRectInset(box->bounds(), -20, -20));
    path->appendPath(*UIBezierPath::bezierPathWithRect(box->bounds()));
    ring->setPath(path->CGPath());
    box->layer()->addSublayer(ring);
    m_window->addSubview(box);
    auto image = render();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, artifact("inner-shadow.png").string()));
    // The ring's fill covers this point, so it stays white only if the fill is clipped away.
    EXPECT_TRUE(isColor(pixelAt(*image, 40, 100), 255, 255, 255)) << "nothing outside the box";
    EXPECT_LT(pixelAt(*image, 51, 100).r, 225) << "dark just inside the edge";
    // One point inside the edge against six: the shadow has to weaken with distance.
    EXPECT_LT(pixelAt(*image, 51, 100).r, pixelAt(*image, 56, 100).r) << "fading inwards";
    EXPECT_TRUE(isColor(pixelAt(*image, 100, 100), 255, 255, 255)) << "clear in the middle";
}

TEST_F(RenderingTests, ASnapshotShowsNothingOfTheOneBefore)
{
    m_window->setBackgroundColor(UIColor::redColor());
    // Held to the end of the test, so later frames must not draw into its bitmap.
    auto held = render();
    // The next frame, in a bitmap of the same size, leaves most of it transparent.
    render();
    // With a clear background only the small square is painted, so red left over from an earlier
    // frame would show up as alpha above zero.
    m_window->setBackgroundColor(UIColor::clearColor());
    m_window->addSubview(coloredView(CGRectMake(50, 50, 20, 20), UIColor::blueColor()));
    // Two rounds, because the first image is released at the end of its round and its bitmap can
    // then serve the second.
    for (int frame = 0; frame < 2; ++frame) {
        auto image = render();
        EXPECT_TRUE(isColor(pixelAt(*image, 60, 60), 0, 0, 255)) << "frame " << frame;
        for (CGPoint p : { CGPointMake(0, 0), CGPointMake(199, 299), CGPointMake(100, 150) })
            EXPECT_EQ(pixelAt(*image, p.x, p.y).a, 0) << p.x << "," << p.y << " in frame " << frame;
    }
    EXPECT_TRUE(isColor(pixelAt(*held, 100, 150), 255, 0, 0)) << "an image still held keeps its pixels";
}

TEST_F(RenderingTests, SnapshotsOfOneSizeReuseTheirBitmaps)
{
    auto window = UIWindow::make(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    window->addSubview(coloredView(CGRectMake(20, 20, 100, 100), UIColor::redColor()));
    auto minorFaults = [] {
        // Counts page faults of the calling thread alone, so work on other threads does not
        // disturb the figure.
        rusage usage {};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    };
    // Drawn before counting starts, so the faults of the first bitmap and of any one-time setup
    // stay out of the figure. The image is dropped at once, which frees its bitmap for the next
    // frame.
    ASSERT_NE(ViewRenderer::snapshotImage(*window, true, 2), nullptr);
    long before = minorFaults();
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_NE(ViewRenderer::snapshotImage(*window, true, 2), nullptr);
    // Each new 750 x 1334 bitmap faults in all of its pages on first touch.
    long pagesOfOneBitmap = 750L * 1334 * 4 / 4096;
    // One bitmap is 750 x 1334 x 4 / 4096 = 977 pages. Five frames with new bitmaps would fault in
    // nearly 4900, so staying under 977 for all five shows that memory is reused.
    EXPECT_LT(minorFaults() - before, pagesOfOneBitmap);
}
