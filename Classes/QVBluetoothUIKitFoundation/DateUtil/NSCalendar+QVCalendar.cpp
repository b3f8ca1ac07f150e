/*
 * Looks up the Gregorian calendar by identifier and returns it by value.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/NSCalendar+QVCalendar.h"

NSCalendar qv_GregorianCalendar()
{
    return *NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian);
}
