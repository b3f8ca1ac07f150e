/*
 * Out-of-line destructor of a class that parses just as its base does.
 */
#include "QVNetwork/QVDMJsonResponse.h"

QVDMJsonResponse::~QVDMJsonResponse() = default;
