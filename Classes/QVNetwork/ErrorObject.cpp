/*
 * Writes an error's description to the network log and renders the current call stack as text.
 */
#include "QVNetwork/ErrorObject.h"

#include "QVNetwork/QVNetworkLog.h"

#include <execinfo.h>

#include <cstdlib>

void ErrorObject::printError() const
{
    QVNetworkLog::write(m_errDiscription + "\n");
}

std::string ErrorObject::getCallStackInfo()
{
    void* frames[64];
    int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(symbols[i]) + "\n";
    // backtrace_symbols allocates the array and its strings as one block, so one free releases
    // both.
    std::free(symbols);
    return text;
}
