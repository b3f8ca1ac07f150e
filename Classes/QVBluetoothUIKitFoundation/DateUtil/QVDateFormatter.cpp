/*
 * Sets calendar and locale at construction, leaving the pattern to callers.
 */
#include "QVBluetoothUIKitFoundation/DateUtil/QVDateFormatter.h"

QVDateFormatter::QVDateFormatter()
{
    setCalendar(*NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian));
    setLocale(NSLocale::localeWithLocaleIdentifier("en_US"));
}
