#include "QVNetwork/QVBaseResponse.h"

#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(QVBaseResponse);

QVBaseResponse::~QVBaseResponse() = default;
