/*
 * Writes a layout message to stderr as a line tagged [layout].
 */
#include "layout/LayoutLog.h"

#include <cstdio>

void layoutLog(const std::string& message)
{
    std::fprintf(stderr, "[layout] %s\n", message.c_str());
}
