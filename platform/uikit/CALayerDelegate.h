#pragma once

#include <string>

class CALayer;
class CAValue;

// The owner of a layer (a view) hears of every property change, so that it can animate the
// change or lay itself out again.
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;
    virtual void layerDidChangeValueForKey(CALayer& layer, const std::string& key, const CAValue& oldValue) = 0;
};
