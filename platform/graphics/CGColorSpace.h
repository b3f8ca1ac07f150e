/*
 * Defines the colour space as an immutable tag for its model, from which the component count
 * follows, and declares the functions that hand out shared instances and query them.
 */
#pragma once

#include <memory>

enum class CGColorSpaceModel {
    Monochrome = 0,
    RGB = 1,
};

// Device colour spaces: grey (one component) and RGB (three), each followed by alpha.
class CGColorSpace {
public:
    explicit CGColorSpace(CGColorSpaceModel model) : m_model(model) { }

    CGColorSpaceModel model() const { return m_model; }
    // Alpha is not counted, so a colour holds one component more.
    std::size_t numberOfComponents() const { return m_model == CGColorSpaceModel::RGB ? 3 : 1; }

private:
    CGColorSpaceModel m_model;
};

using CGColorSpaceRef = std::shared_ptr<const CGColorSpace>;

CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceCreateDeviceGray();
CGColorSpaceModel CGColorSpaceGetModel(const CGColorSpaceRef& space);
std::size_t CGColorSpaceGetNumberOfComponents(const CGColorSpaceRef& space);
