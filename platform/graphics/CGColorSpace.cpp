/*
 * Hands out one shared, immutable object per device colour space, made on the first call; the
 * function-local statics make that first call thread-safe.
 */
#include "graphics/CGColorSpace.h"

CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
{
    static const CGColorSpaceRef s_rgb = std::make_shared<CGColorSpace>(CGColorSpaceModel::RGB);
    return s_rgb;
}

CGColorSpaceRef CGColorSpaceCreateDeviceGray()
{
    static const CGColorSpaceRef s_gray = std::make_shared<CGColorSpace>(CGColorSpaceModel::Monochrome);
    return s_gray;
}

CGColorSpaceModel CGColorSpaceGetModel(const CGColorSpaceRef& space)
{
    return space ? space->model() : CGColorSpaceModel::RGB;
}

std::size_t CGColorSpaceGetNumberOfComponents(const CGColorSpaceRef& space)
{
    // Null gives 0 here, though CGColorSpaceGetModel reports RGB.
    return space ? space->numberOfComponents() : 0;
}
