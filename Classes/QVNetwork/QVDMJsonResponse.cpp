#include "QVNetwork/QVDMJsonResponse.h"

#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(QVDMJsonResponse);

QVDMJsonResponse::~QVDMJsonResponse() = default;
