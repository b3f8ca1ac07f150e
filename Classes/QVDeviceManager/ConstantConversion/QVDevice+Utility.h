#pragma once

class QVDevice;

// Product type codes 4 and 10.
bool isBandDevice(const QVDevice& device);
// Product type codes 1 and 2.
bool isScaleDevice(const QVDevice& device);
