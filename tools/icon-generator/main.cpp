// Draws the pictures of the resource bundle and writes them as PNG at @2x and @3x.
//     qv_icon_generator [output folder]
// The folder defaults to the bundle in the source tree.
#include "IconCatalog.h"

#include "foundation/NSString+Format.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool writeIcon(const Icon& icon, int scale, const std::string& folder)
{
    UIGraphicsBeginImageContextWithOptions(icon.size, false, scale);
    icon.draw(IconCanvas());
    std::shared_ptr<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    std::optional<Data> png = UIImagePNGRepresentation(image);
    std::string path = stringWithFormat("%@/%@@%dx.png", folder, icon.name, scale);
    if (!png || !png->writeToFile(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : std::string(QV_ICON_OUTPUT_DIR);
    int written = 0;
    for (const Icon& icon : IconCatalog::all()) {
        for (int scale : { 2, 3 }) {
            if (!writeIcon(icon, scale, folder))
                return EXIT_FAILURE;
            ++written;
        }
    }
    std::printf("%d pictures in %s\n", written, folder.c_str());
    return EXIT_SUCCESS;
}
