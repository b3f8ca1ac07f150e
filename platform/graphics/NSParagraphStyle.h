/*
 * Holds the per-paragraph settings that TextLayout reads from a paragraph's first character.
 * Readers take the const base class, while the derived class adds the setters that write its
 * protected fields.
 */
#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>

enum class NSTextAlignment {
    Left = 0,
    Center = 1,
    Right = 2,
    Justified = 3,
    // TextLayout sets no alignment for this or Left, which leaves Pango's default.
    Natural = 4,
};

// In TextLayout the truncating modes wrap by words until a line limit cuts text off.
enum class NSLineBreakMode {
    ByWordWrapping = 0,
    ByCharWrapping = 1,
    ByClipping = 2,
    ByTruncatingHead = 3,
    ByTruncatingTail = 4,
    ByTruncatingMiddle = 5,
};

// Declared ahead because mutableCopy returns the class that derives from this one.
class NSMutableParagraphStyle;

// How the lines of a paragraph are spaced, indented, aligned and broken.
class NSParagraphStyle : public NSObject {
public:
    static const std::shared_ptr<const NSParagraphStyle>& defaultParagraphStyle();

    CGFloat lineSpacing() const { return m_lineSpacing; }
    CGFloat paragraphSpacing() const { return m_paragraphSpacing; }
    NSTextAlignment alignment() const { return m_alignment; }
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    CGFloat firstLineHeadIndent() const { return m_firstLineHeadIndent; }
    CGFloat headIndent() const { return m_headIndent; }

    std::shared_ptr<NSMutableParagraphStyle> mutableCopy() const;
    bool isEqual(const NSParagraphStyle& other) const;

protected:
    // TextLayout puts this between lines and also adds it to the gap between two paragraphs.
    CGFloat m_lineSpacing { 0 };
    CGFloat m_paragraphSpacing { 0 };
    NSTextAlignment m_alignment { NSTextAlignment::Natural };
    NSLineBreakMode m_lineBreakMode { NSLineBreakMode::ByWordWrapping };
    // Measured from the layout's left edge, not from m_headIndent, which applies to the lines
    // after the first.
    CGFloat m_firstLineHeadIndent { 0 };
    CGFloat m_headIndent { 0 };
};

// Negative and non-finite spacings and indents are taken as 0.
class NSMutableParagraphStyle : public NSParagraphStyle {
public:
    static std::shared_ptr<NSMutableParagraphStyle> make() { return std::make_shared<NSMutableParagraphStyle>(); }

    void setLineSpacing(CGFloat spacing);
    void setParagraphSpacing(CGFloat spacing);
    void setAlignment(NSTextAlignment alignment) { m_alignment = alignment; }
    void setLineBreakMode(NSLineBreakMode mode) { m_lineBreakMode = mode; }
    void setFirstLineHeadIndent(CGFloat indent);
    void setHeadIndent(CGFloat indent);
};
