#pragma once

#include "foundation/NSDateFormatter.h"

// A date formatter fixed to the Gregorian calendar and the en_US locale, in the default time
// zone, so that patterns read the same whatever the user's settings.
class QVDateFormatter : public NSDateFormatter {
public:
    QVDateFormatter();
};
