/*
 * Defines the virtual destructor out of line, which anchors the vtable here.
 */
#include "QVNetwork/QVBaseResponse.h"

QVBaseResponse::~QVBaseResponse() = default;
