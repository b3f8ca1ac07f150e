#pragma once

#include "foundation/NSCalendar.h"

// A new Gregorian calendar in the default time zone.
NSCalendar qv_GregorianCalendar();
