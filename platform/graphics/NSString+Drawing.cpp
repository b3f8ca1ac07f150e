/*
 * Measures and draws plain text by wrapping it, for the length of one call, in a temporary
 * NSAttributedString with a single set of attributes; the view is copied into a string, so it need
 * not end in a zero byte.
 */
#include "graphics/NSString+Drawing.h"

CGSize sizeWithAttributes(std::string_view string, const NSAttributes& attributes)
{
    return NSAttributedString(std::string(string), attributes).size();
}

CGRect boundingRectWithSize(std::string_view string, CGSize size, unsigned options, const NSAttributes& attributes)
{
    return NSAttributedString(std::string(string), attributes).boundingRectWithSize(size, options);
}

void drawInRect(std::string_view string, CGRect rect, const NSAttributes& attributes)
{
    NSAttributedString(std::string(string), attributes).drawInRect(rect);
}

void drawAtPoint(std::string_view string, CGPoint point, const NSAttributes& attributes)
{
    NSAttributedString(std::string(string), attributes).drawAtPoint(point);
}
