/*
 * Finds, decodes, draws and encodes bitmap images. A name is turned into candidate file paths for
 * the screen's scale, the first file that decodes becomes an image, and a process-wide cache
 * guarded by a mutex keeps it by path. Modifiers start from copy() and change fields of the new
 * object before handing it out. The public draw methods go through drawInContext, which adds the
 * optional tint, to paintInCairo, which cuts the image into caps and middles. Bitmap measures are
 * in pixels while sizes, caps and rectangles are in points; the scale converts between them.
 */
#include "graphics/UIImage.h"

#include "foundation/NSBundle.h"
#include "graphics/CGImageSource.h"
#include "graphics/CairoPtr.h"
#include "graphics/ImageCodec.h"
#include "graphics/UIGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

namespace fs = std::filesystem;

CGFloat scaleFromFileName(const fs::path& path)
{
    std::string stem = path.stem().string();
    for (int scale : { 2, 3 }) {
        std::string suffix = "@" + std::to_string(scale) + "x";
        if (stem.size() > suffix.size() && stem.ends_with(suffix))
            return scale;
    }
    return 1;
}

bool staysInside(const fs::path& relative)
{
    // An absolute path is refused because joining it to the bundle folder with / would replace
    // that folder.
    if (relative.empty() || relative.is_absolute())
        return false;
    // Whole path parts are compared, so "a..b" passes and "a/../b" does not.
    return std::ranges::none_of(relative, [](const fs::path& part) { return part == ".."; });
}

// Candidate file names for a named image, best first.
std::vector<fs::path> namedCandidates(const fs::path& name)
{
    std::vector<std::string> extensions;
    std::string base = name.string();
    std::string extension = name.extension().string();
    // Other endings are part of the name: "icon.v2" is looked up as "icon.v2.png" and so on. A GIF
    // is found only when the name says ".gif".
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif") {
        base.resize(base.size() - extension.size());
        extensions.push_back(extension);
    } else {
        extensions = { ".png", ".jpg", ".jpeg" };
    }
    // The screen's own scale comes first, then larger ones, then smaller ones: 2 gives 2, 3, 1. A
    // screen scale above 3 counts as 3.
    int screen = std::clamp(static_cast<int>(std::lround(UIGraphicsGetMainScreenScale())), 1, 3);
    std::vector<int> scales { screen };
    for (int s = screen + 1; s <= 3; ++s)
        scales.push_back(s);
    for (int s = screen - 1; s >= 1; --s)
        scales.push_back(s);

    std::vector<fs::path> candidates;
    for (const std::string& ext : extensions) {
        for (int scale : scales)
            candidates.emplace_back(base + (scale > 1 ? "@" + std::to_string(scale) + "x" : "") + ext);
    }
    return candidates;
}

}

// The scale falls back to 1 when it is not a positive finite number, since size() and the drawing
// code divide by it.
UIImage::UIImage(CGImageRef image, CGFloat scale)
    : m_image(std::move(image))
    , m_scale(std::isfinite(scale) && scale > 0 ? scale : 1)
{
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name, const std::string& bundlePath)
{
    if (bundlePath.empty() || !staysInside(name))
        return nullptr;
    // Never destroyed: images may still be loaded off the main thread while the process exits.
    static auto* s_mutex = new std::mutex;
    static auto& s_cache = *new std::map<std::string, std::shared_ptr<UIImage>>;
    for (const fs::path& candidate : namedCandidates(name)) {
        std::string path = (fs::path(bundlePath) / candidate).string();
        {
            // The lock is not held while a file is decoded, so two threads may decode the same
            // path at once; emplace then keeps the first image, and each caller gets the one it
            // decoded.
            std::lock_guard lock(*s_mutex);
            if (auto it = s_cache.find(path); it != s_cache.end())
                return it->second;
        }
        std::error_code error;
        if (!fs::is_regular_file(path, error))
            continue;
        // A file that does not decode is passed over for the next candidate. Failures are not
        // cached, so a missing name is looked for on disk again at each call.
        if (auto image = imageWithContentsOfFile(path)) {
            std::lock_guard lock(*s_mutex);
            s_cache.emplace(path, image);
            return image;
        }
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name, const std::shared_ptr<NSBundle>& bundle)
{
    std::shared_ptr<NSBundle> where = bundle ? bundle : NSBundle::mainBundle();
    if (!where)
        return nullptr;
    if (auto image = imageNamed(name, where->bundlePath()))
        return image;
    for (const std::string& language : where->preferredLocalizations()) {
        if (auto image = imageNamed(name, (fs::path(where->bundlePath()) / (language + ".lproj")).string()))
            return image;
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path)
{
    auto data = Data::dataWithContentsOfFile(path);
    return data ? imageWithData(*data, scaleFromFileName(path)) : nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithData(const Data& data, CGFloat scale)
{
    auto source = CGImageSource::createWithData(data.vector());
    CGImageRef image = source ? source->imageAtIndex(0) : nullptr;
    return image ? std::make_shared<UIImage>(std::move(image), scale) : nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithCGImage(CGImageRef image, CGFloat scale)
{
    return image ? std::make_shared<UIImage>(std::move(image), scale) : nullptr;
}

std::shared_ptr<UIImage> UIImage::animatedImageWithImages(const std::vector<std::shared_ptr<UIImage>>& images, double duration)
{
    if (images.empty() || std::ranges::any_of(images, [](const auto& image) { return !image; }))
        return nullptr;
    // The first frame lends its bitmap and scale, so size() and drawing show that frame.
    auto animated = std::make_shared<UIImage>(images.front()->m_image, images.front()->m_scale);
    animated->m_images = images;
    animated->m_duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    return animated;
}

CGSize UIImage::size() const
{
    if (!m_image)
        return CGSizeZero;
    return { m_image->width() / m_scale, m_image->height() / m_scale };
}

// A new field of the class has to be copied here too, or the modifiers would lose it.
std::shared_ptr<UIImage> UIImage::copy() const
{
    auto image = std::make_shared<UIImage>(m_image, m_scale);
    image->m_images = m_images;
    image->m_duration = m_duration;
    image->m_resizable = m_resizable;
    image->m_capInsets = m_capInsets;
    image->m_resizingMode = m_resizingMode;
    image->m_renderingMode = m_renderingMode;
    image->m_alignmentRectInsets = m_alignmentRectInsets;
    return image;
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets capInsets, UIImageResizingMode mode) const
{
    auto image = copy();
    auto sane = [](CGFloat v) { return std::isfinite(v) ? std::max<CGFloat>(v, 0) : 0; };
    image->m_capInsets = { sane(capInsets.top), sane(capInsets.left), sane(capInsets.bottom), sane(capInsets.right) };
    image->m_resizingMode = mode;
    image->m_resizable = true;
    return image;
}

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const
{
    CGSize s = size();
    UIEdgeInsets insets;
    if (leftCapWidth > 0) {
        insets.left = leftCapWidth;
        // The middle is one point wide: a width of 20 with a left cap of 9 gives a right cap of
        // 10. A cap as wide as the image leaves 0.
        insets.right = std::max<CGFloat>(s.width - leftCapWidth - 1, 0);
    }
    if (topCapHeight > 0) {
        insets.top = topCapHeight;
        insets.bottom = std::max<CGFloat>(s.height - topCapHeight - 1, 0);
    }
    return resizableImageWithCapInsets(insets, UIImageResizingMode::Stretch);
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const
{
    auto image = copy();
    image->m_renderingMode = mode;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithAlignmentRectInsets(UIEdgeInsets insets) const
{
    auto image = copy();
    image->m_alignmentRectInsets = insets;
    return image;
}

void UIImage::paintInCairo(cairo_t* cr, CGRect rect) const
{
    if (!m_image)
        return;
    const double pixelWidth = m_image->width(), pixelHeight = m_image->height();
    struct Span {
        double sourceStart, sourceEnd, destStart, destEnd;
        bool middle;
    };
    // One axis cut into cap, middle and cap; caps wider than the destination shrink evenly.
    auto spans = [this](double pixels, double start, double length, CGFloat capStart, CGFloat capEnd) {
        // An axis with nothing to cut is one piece. Tiling without caps still goes on, so that the
        // whole axis becomes a repeating middle.
        if (!m_resizable || (capStart == 0 && capEnd == 0 && m_resizingMode == UIImageResizingMode::Stretch))
            return std::vector<Span> { { 0, pixels, start, start + length, false } };
        // Caps of 10 and 30 in a length of 20 are halved to 5 and 15, which leaves a middle of 0
        // that is skipped below.
        double shrink = capStart + capEnd > length ? length / (capStart + capEnd) : 1;
        double a = capStart * shrink, b = capEnd * shrink;
        // The source middle is kept at least one pixel wide: 20 pixels at scale 2 with caps of 5
        // and 5 would leave none, so pixel 10 serves. The limit of pixels - 1 also keeps the
        // bounds of std::clamp in order.
        double middleStart = std::min(capStart * m_scale, pixels - 1);
        double middleEnd = std::clamp(pixels - capEnd * m_scale, middleStart + 1, pixels);
        return std::vector<Span> {
            { 0, capStart * m_scale, start, start + a, false },
            { middleStart, middleEnd, start + a, start + length - b, true },
            { pixels - capEnd * m_scale, pixels, start + length - b, start + length, false },
        };
    };
    CGRect r = CGRectStandardize(rect);
    for (const Span& row : spans(pixelHeight, r.origin.y, r.size.height, m_capInsets.top, m_capInsets.bottom)) {
        for (const Span& column : spans(pixelWidth, r.origin.x, r.size.width, m_capInsets.left, m_capInsets.right)) {
            double sourceWidth = column.sourceEnd - column.sourceStart, sourceHeight = row.sourceEnd - row.sourceStart;
            double destWidth = column.destEnd - column.destStart, destHeight = row.destEnd - row.destStart;
            // A zero scale factor would put the Cairo context into an error state, so empty parts
            // are left out.
            if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0)
                continue;
            cairo_save(cr);
            cairo_rectangle(cr, column.destStart, row.destStart, destWidth, destHeight);
            // cairo_paint fills the whole clip, so the clip is what confines a padded or repeated
            // source to its part.
            cairo_clip(cr);
            cairo_translate(cr, column.destStart, row.destStart);
            // Each part is sampled on its own, so smoothing never mixes in a neighbouring part.
            CairoSurfacePtr part(cairo_surface_create_for_rectangle(m_image->surface(), column.sourceStart, row.sourceStart, sourceWidth, sourceHeight));
            // Corners are never tiled. An edge part repeats along its middle axis only and is
            // fitted to the cap on the other; at scale 2 a middle 10 pixels wide repeats every 5
            // points.
            bool tile = m_resizingMode == UIImageResizingMode::Tile && (column.middle || row.middle);
            if (tile) {
                // Middle parts repeat at their natural size.
                cairo_scale(cr, column.middle ? 1 / m_scale : destWidth / sourceWidth, row.middle ? 1 / m_scale : destHeight / sourceHeight);
            } else {
                cairo_scale(cr, destWidth / sourceWidth, destHeight / sourceHeight);
            }
            cairo_set_source_surface(cr, part.get(), 0, 0);
            // Padding repeats the edge pixels for the smoothing filter, which would otherwise
            // blend the rim with transparency.
            cairo_pattern_set_extend(cairo_get_source(cr), tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
}

void UIImage::drawInContext(CGContext& context, CGRect rect, const std::optional<CGColorRGBA>& tint) const
{
    CGRect r = CGRectStandardize(rect);
    if (!m_image || !(r.size.width > 0) || !(r.size.height > 0) || !std::isfinite(r.size.width) || !std::isfinite(r.size.height))
        return;
    context.paint([&](cairo_t* cr) {
        if (!tint) {
            paintInCairo(cr, r);
            return;
        }
        // The image is painted into a group whose alpha then serves as the mask, so its colours
        // drop out and half-transparent pixels get half of the tint.
        cairo_push_group(cr);
        paintInCairo(cr, r);
        CairoPatternPtr shape(cairo_pop_group(cr));
        cairo_set_source_rgba(cr, tint->red, tint->green, tint->blue, tint->alpha);
        cairo_mask(cr, shape.get());
    });
}

void UIImage::drawInRect(CGRect rect) const
{
    if (CGContextRef context = UIGraphicsGetCurrentContext())
        drawInContext(*context, rect);
}

void UIImage::drawInRect(CGRect rect, CGBlendMode blendMode, CGFloat alpha) const
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    context->saveGState();
    context->setBlendMode(blendMode);
    context->setAlpha(alpha);
    drawInContext(*context, rect);
    context->restoreGState();
}

void UIImage::drawAtPoint(CGPoint point) const
{
    CGSize s = size();
    drawInRect(CGRectMake(point.x, point.y, s.width, s.height));
}

std::string UIImage::description() const
{
    CGSize s = size();
    char text[96];
    std::snprintf(text, sizeof text, "<UIImage: %gx%g @%gx%s>", s.width, s.height, m_scale, m_images.empty() ? "" : " animated");
    return text;
}

std::optional<Data> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image)
{
    if (!image || !image->CGImage())
        return std::nullopt;
    // Only the bitmap goes to the encoder: scale, caps and further frames are not passed on.
    return ImageCodec::encodePNG(*image->CGImage());
}

std::optional<Data> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, CGFloat compressionQuality)
{
    if (!image || !image->CGImage())
        return std::nullopt;
    return ImageCodec::encodeJPEG(*image->CGImage(), compressionQuality);
}
