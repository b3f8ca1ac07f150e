#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeExpansionSettings.h"

#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(QVWSwipeExpansionSettings);
