/*
 * Keeps paragraph settings valid at the point where they are written: the numeric setters pass
 * through nonNegative, so layout code can use the values without checking them. The immutable
 * class shares one default instance, and changes start from mutableCopy.
 */
#include "graphics/NSParagraphStyle.h"

#include <cmath>

namespace {

// NaN and infinity become 0 just as -3 does, while 4.5 passes unchanged.
CGFloat nonNegative(CGFloat value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

}

const std::shared_ptr<const NSParagraphStyle>& NSParagraphStyle::defaultParagraphStyle()
{
    // Built once on first use and shared as const, so callers must copy it to change anything.
    static const std::shared_ptr<const NSParagraphStyle> s_default = std::make_shared<NSParagraphStyle>();
    return s_default;
}

std::shared_ptr<NSMutableParagraphStyle> NSParagraphStyle::mutableCopy() const
{
    // A field added to the class has to be copied here and compared in isEqual too.
    auto copy = NSMutableParagraphStyle::make();
    copy->setLineSpacing(m_lineSpacing);
    copy->setParagraphSpacing(m_paragraphSpacing);
    copy->setAlignment(m_alignment);
    copy->setLineBreakMode(m_lineBreakMode);
    copy->setFirstLineHeadIndent(m_firstLineHeadIndent);
    copy->setHeadIndent(m_headIndent);
    return copy;
}

bool NSParagraphStyle::isEqual(const NSParagraphStyle& other) const
{
    // Exact comparison is enough, since the setters never store a NaN, which would make a style
    // unequal to itself.
    return m_lineSpacing == other.m_lineSpacing && m_paragraphSpacing == other.m_paragraphSpacing && m_alignment == other.m_alignment
        && m_lineBreakMode == other.m_lineBreakMode && m_firstLineHeadIndent == other.m_firstLineHeadIndent && m_headIndent == other.m_headIndent;
}

void NSMutableParagraphStyle::setLineSpacing(CGFloat spacing) { m_lineSpacing = nonNegative(spacing); }
void NSMutableParagraphStyle::setParagraphSpacing(CGFloat spacing) { m_paragraphSpacing = nonNegative(spacing); }
void NSMutableParagraphStyle::setFirstLineHeadIndent(CGFloat indent) { m_firstLineHeadIndent = nonNegative(indent); }
void NSMutableParagraphStyle::setHeadIndent(CGFloat indent) { m_headIndent = nonNegative(indent); }
