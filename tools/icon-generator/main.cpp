// Draws the pictures of the resource bundle and writes them as PNG at @2x and @3x, and the
// animations of the host application's bundle as GIF.
//     qv_icon_generator [bundle folder [host bundle folder]]
// The folders default to the bundle and the resources folder in the source tree.
#include "GIFWriter.h"
#include "IconCatalog.h"

#include "foundation/NSString+Format.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// The checkout's bundles, written into the build.
const char* iconOutputDirectory();
const char* hostBundleDirectory();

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

bool writeAnimation(const AnimatedIcon& icon, const std::string& folder)
{
    constexpr CGFloat kScale = 2;
    std::vector<GIFWriter::Frame> frames;
    for (int frame = 0; frame < icon.frameCount; ++frame) {
        UIGraphicsBeginImageContextWithOptions(icon.size, true, kScale);
        IconCanvas canvas;
        canvas.fillRoundedRect(CGRectMake(0, 0, icon.size.width, icon.size.height), 0, IconCanvas::hex(0xFFFFFF));
        icon.draw(canvas, frame);
        std::shared_ptr<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        frames.push_back({ image->CGImage(), icon.delay(frame) });
    }
    std::string path = stringWithFormat("%@/%@.gif", folder, icon.name);
    if (!GIFWriter::write(frames, path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : std::string(iconOutputDirectory());
    std::string hostFolder = argc > 2 ? argv[2] : std::string(hostBundleDirectory());
    int written = 0;
    for (const Icon& icon : IconCatalog::all()) {
        for (int scale : { 2, 3 }) {
            if (!writeIcon(icon, scale, folder))
                return EXIT_FAILURE;
            ++written;
        }
    }
    std::printf("%d pictures in %s\n", written, folder.c_str());
    for (const AnimatedIcon& icon : IconCatalog::animations()) {
        if (!writeAnimation(icon, hostFolder))
            return EXIT_FAILURE;
    }
    std::printf("%zu animations in %s\n", IconCatalog::animations().size(), hostFolder.c_str());
    return EXIT_SUCCESS;
}
