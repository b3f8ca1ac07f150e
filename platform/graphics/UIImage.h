#pragma once

#include "foundation/Data.h"
#include "graphics/CGContext.h"
#include "graphics/CGImage.h"
#include "runtime/NSObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class UIImageRenderingMode {
    Automatic = 0,
    AlwaysOriginal = 1,
    AlwaysTemplate = 2,
};

enum class UIImageResizingMode {
    Tile = 0,
    Stretch = 1,
};

// An immutable image: a bitmap with a scale (pixels per point), or a list of frames with a
// duration. The modifiers return new images and leave the receiver as it is.
class NSBundle;

class UIImage : public NSObject {
public:
    UIImage(CGImageRef image, CGFloat scale);

    // The image file of the name in a bundle folder: "name", "name.png" or "name.jpg", taking
    // the @2x/@3x variant nearest the main screen's scale. nullptr when there is none, and for
    // names that would leave the folder. Found images are cached by path.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name, const std::string& bundlePath);
    // The same in a bundle (the main bundle when null): its top level first, then its
    // preferred language folders.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name, const std::shared_ptr<NSBundle>& bundle);
    static std::shared_ptr<UIImage> imageNamed(const std::string& name) { return imageNamed(name, std::shared_ptr<NSBundle>()); }
    // The scale comes from an "@2x" or "@3x" before the extension.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // PNG, JPEG, or the first frame of a GIF; nullptr for anything else.
    static std::shared_ptr<UIImage> imageWithData(const Data& data, CGFloat scale = 1);
    static std::shared_ptr<UIImage> imageWithCGImage(CGImageRef image, CGFloat scale = 1);
    // nullptr for an empty list (a duration per frame cannot be had) or missing frames.
    static std::shared_ptr<UIImage> animatedImageWithImages(const std::vector<std::shared_ptr<UIImage>>& images, double duration);

    // In points.
    CGSize size() const;
    CGFloat scale() const { return m_scale; }
    const CGImageRef& CGImage() const { return m_image; }
    // The frames of an animated image; empty otherwise.
    const std::vector<std::shared_ptr<UIImage>>& images() const { return m_images; }
    double duration() const { return m_duration; }

    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets capInsets, UIImageResizingMode mode = UIImageResizingMode::Tile) const;
    // Caps of leftCapWidth and topCapHeight, a middle of one pixel; 0 stretches that whole axis.
    std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;
    bool isResizable() const { return m_resizable; }
    UIEdgeInsets capInsets() const { return m_capInsets; }
    UIImageResizingMode resizingMode() const { return m_resizingMode; }
    int leftCapWidth() const { return static_cast<int>(m_capInsets.left); }
    int topCapHeight() const { return static_cast<int>(m_capInsets.top); }

    std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;
    UIImageRenderingMode renderingMode() const { return m_renderingMode; }
    std::shared_ptr<UIImage> imageWithAlignmentRectInsets(UIEdgeInsets insets) const;
    UIEdgeInsets alignmentRectInsets() const { return m_alignmentRectInsets; }

    // Draws upright into the current context (top-left origin), honouring the caps.
    void drawInRect(CGRect rect) const;
    void drawInRect(CGRect rect, CGBlendMode blendMode, CGFloat alpha) const;
    void drawAtPoint(CGPoint point) const;
    // Draws into the context; with a tint, paints the tint wherever the image is opaque (what
    // template images look like in a tinted view).
    void drawInContext(CGContext& context, CGRect rect, const std::optional<CGColorRGBA>& tint = std::nullopt) const;

    // Paints the image (caps honoured) into the rectangle of Cairo's user space, top-left
    // origin, with the current operator and without a tint.
    void paintInCairo(cairo_t* cr, CGRect rect) const;

    std::string description() const override;

private:
    std::shared_ptr<UIImage> copy() const;

    CGImageRef m_image;
    CGFloat m_scale;
    std::vector<std::shared_ptr<UIImage>> m_images;
    double m_duration { 0 };
    bool m_resizable { false };
    UIEdgeInsets m_capInsets;
    UIImageResizingMode m_resizingMode { UIImageResizingMode::Tile };
    UIImageRenderingMode m_renderingMode { UIImageRenderingMode::Automatic };
    UIEdgeInsets m_alignmentRectInsets;
};

std::optional<Data> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);
// compressionQuality 0 (smallest) to 1 (best).
std::optional<Data> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, CGFloat compressionQuality);
