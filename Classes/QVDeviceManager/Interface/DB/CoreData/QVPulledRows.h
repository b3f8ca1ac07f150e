#pragma once

#include "foundation/Value.h"

#include <memory>

class QVLocalDataHelper;

// Writes the rows of a sync reply ("devices", "deviceUsers", "deviceSettings", "deviceStatus")
// into the user's store, marked as the server has them, in one save. A pulled setting updates
// the stored row of its device and setting class rather than adding one. A device, setting or
// status row not yet pushed is the user's change and stays as it is. Main thread.
class QVPulledRows {
public:
    // Whether a reply's data is a pull: a dictionary whose lists are each null, one row or rows.
    // Any other reply is not the server's state, and storing what could be read of it would
    // move the mark of the last pull past rows that never arrived.
    static bool isWhole(const Value& data);
    static void store(QVLocalDataHelper& helper, Value data);
    // The same for a reply the caller keeps as well: the rows the pull adds read their values
    // from it until they are saved, and keep it until then.
    static void store(QVLocalDataHelper& helper, const std::shared_ptr<const Value>& data);
};
