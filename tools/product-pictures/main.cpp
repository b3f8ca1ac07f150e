// Draws a picture for every product and product group of the catalogue, and the device icons
// the device object names, and writes them as PNG:
//     qv_product_pictures [resources folder]
// The folder defaults to the resources of the source tree.
#include "ProductPainter.h"

#include "foundation/Data.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSString.h"
#include "foundation/Value.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The checkout's resources folder, written into the build.
const char* picturesResourcesDirectory();

namespace {

using Kind = ProductPainter::Kind;

// Colours are packed as 0xRRGGBB and picked by position: drawCatalogue uses entry 1 for
// highlighted groups and entry 7 for the others, and the icon table stores positions too.
// Reordering entries recolours those pictures.
const unsigned kPalette[] = { 0x2E2E33, 0x0A84FF, 0xFF6F61, 0x34C759, 0x8E6FE8, 0xF2A33A, 0x5AC8FA, 0xC7C7CC };

std::shared_ptr<UIColor> paletteColor(std::size_t index)
{
    // The index wraps round the eight entries, so 8 gives entry 0 again and any running counter is
    // valid. Each byte becomes a fraction of 255: 0x0A84FF splits into 10, 132 and 255.
    unsigned rgb = kPalette[index % std::size(kPalette)];
    return UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1);
}

// The side is in points and the scale multiplies it, so side 48 at scale 2 gives an image 96
// pixels wide. An empty caption leaves the text out. On failure the path goes to stderr, so
// callers only pass the false on.
bool writePicture(const std::string& path, CGFloat side, int scale, Kind kind, const std::shared_ptr<UIColor>& color, const std::string& caption)
{
    // The painter draws into the current context, so this must come before any drawing. Passing
    // false for opaque keeps the undrawn background transparent.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(side, side), false, scale);
    ProductPainter painter(side, color);
    painter.draw(kind);
    if (!caption.empty())
        painter.caption(caption);
    // The image has to be taken while the context is still current; ending the context first would
    // leave nothing to read.
    std::shared_ptr<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    std::optional<Data> png = UIImagePNGRepresentation(image);
    if (!png || !png->writeToFile(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The type code decides alone except for 10, where a model containing "RVX" becomes a Card and any
// other, including an empty one, a Watch. Unlisted codes fall back to Band.
Kind productKind(long long productTypeCode, const std::string& model)
{
    switch (productTypeCode) {
    case 1:
    case 2:
        return Kind::Scale;
    case 8:
        return Kind::BloodPressure;
    case 10:
        return containsString(model, "RVX") ? Kind::Card : Kind::Watch;
    case 11:
        return Kind::SleepPad;
    default:
        return Kind::Band;
    }
}

Kind groupKind(long long productType)
{
    const Kind kinds[] = { Kind::Band, Kind::Scale, Kind::BloodPressure, Kind::SleepPad };
    // Types count from 1 and the array from 0, so 3 reads kinds[2], BloodPressure. The range test
    // runs first and keeps 0 or 5 from indexing outside the array.
    return productType >= 1 && productType <= 4 ? kinds[productType - 1] : Kind::Band;
}

// Product pictures are loaded by URL: one file of the URL's name at twice the size.
bool drawCatalogue(const std::string& resources)
{
    std::string bundle = stringByAppendingPathComponent(resources, "QVDeviceManager.bundle");
    auto data = Data::dataWithContentsOfFile(stringByAppendingPathComponent(bundle, "productList.json"));
    // A file that can't be read and one that doesn't parse both end as an empty catalogue, so one
    // check covers them.
    auto catalogue = data ? parseJSON(data->view()) : std::nullopt;
    if (!catalogue) {
        std::fprintf(stderr, "no catalogue in %s\n", bundle.c_str());
        return false;
    }
    std::string folder = stringByAppendingPathComponent(bundle, "products");
    NSFileManager::defaultManager().createDirectoryAtPath(folder, true);
    // Only the last component of the URL is kept, so a URL ending in "a/b.png" is written to
    // products/b.png. URLs that share a last component share one file, and the later picture
    // replaces the earlier.
    auto output = [&](const Value& url) { return stringByAppendingPathComponent(folder, lastPathComponent(stringValue(url))); };
    // Counts products across all groups without restarting, so neighbouring products differ in
    // colour even where one group ends and the next begins.
    std::size_t index = 0;
    for (const Value& group : valueForKey(*catalogue, "data")) {
        Kind kind = groupKind(integerValue(valueForKey(group, "productType")));
        if (!writePicture(output(valueForKey(group, "highlightImageUrl")), 48, 2, kind, paletteColor(1), {})
            || !writePicture(output(valueForKey(group, "noHighlightImageUrl")), 48, 2, kind, paletteColor(7), {}))
            return false;
        for (const Value& product : valueForKey(group, "iotDisplayProducts")) {
            const Value& factories = valueForKey(product, "factoryProducts");
            // The first factory product supplies the model. Without one the model stays empty,
            // which means no caption.
            std::string model = factories.is_array() && !factories.empty() ? stringValue(valueForKey(factories.front(), "model")) : "";
            Kind productKindOfModel = productKind(integerValue(valueForKey(product, "productTypeCode")), model);
            if (!writePicture(output(valueForKey(product, "imageUrl")), 120, 2, productKindOfModel, paletteColor(index++), model))
                return false;
        }
    }
    return true;
}

// Device icons are looked up by name in the main bundle, at the screen's scale.
bool drawDeviceIcons(const std::string& resources)
{
    struct Icon {
        const char* name;
        Kind kind;
        // A position in kPalette.
        std::size_t color;
    };
    const Icon icons[] = {
        { "DB_icon_tumbo", Kind::Band, 0 },
        { "DB_icon_tumboc", Kind::Band, 1 },
        { "DB_icon_rondel", Kind::Watch, 0 },
        { "DB_icon_rondellaidian", Kind::Watch, 1 },
        { "DB_icon_rondelhr", Kind::Watch, 2 },
        { "DB_icon_rondelplus", Kind::Watch, 4 },
        { "Device_icon_K5", Kind::Scale, 1 },
        { "Device_icon_K6", Kind::Scale, 0 },
        { "DB_icon_sablolanya", Kind::Band, 7 },
    };
    for (const Icon& icon : icons) {
        for (int scale : { 2, 3 }) {
            std::string path = stringByAppendingPathComponent(resources, std::string(icon.name) + "@" + std::to_string(scale) + "x.png");
            if (!writePicture(path, 60, scale, icon.kind, paletteColor(icon.color), {}))
                return false;
        }
    }
    return true;
}

}

int main(int argc, char** argv)
{
    std::string resources = argc > 1 ? argv[1] : std::string(picturesResourcesDirectory());
    // The icons are drawn only after the whole catalogue succeeded. Pictures written before a
    // failure stay on disk.
    if (!drawCatalogue(resources) || !drawDeviceIcons(resources))
        return EXIT_FAILURE;
    std::printf("pictures written under %s\n", resources.c_str());
    return EXIT_SUCCESS;
}
