/*
 * Declares line-spaced attributed texts, from a freely chosen spacing and alignment to presets
 * that fix both.
 */
#pragma once

#include "graphics/NSMutableAttributedString.h"
#include "graphics/NSParagraphStyle.h"

#include <memory>
#include <string>

// The text with a paragraph style of the line spacing and alignment, and nothing else.
std::shared_ptr<NSMutableAttributedString> qvw_lineWithSpace(const std::string& text, CGFloat space, NSTextAlignment textAlignment);
// Aligned left.
std::shared_ptr<NSMutableAttributedString> qvw_lineWithSpace(const std::string& text, CGFloat space);
// The group presets put 5 points between lines, aligned left here and centred in the next one.
std::shared_ptr<NSMutableAttributedString> qvw_groupLineSpace(const std::string& text);
std::shared_ptr<NSMutableAttributedString> qvw_groupLineSpaceByCenter(const std::string& text);
// 1.4 points between lines, aligned left.
std::shared_ptr<NSMutableAttributedString> qvw_heartAlertTipLineSpace(const std::string& text);
// The default presets put 2.5 points between lines: left, centred and justified.
std::shared_ptr<NSMutableAttributedString> qvw_defaultLineSpace(const std::string& text);
std::shared_ptr<NSMutableAttributedString> qvw_defaultLineSpaceByCenter(const std::string& text);
std::shared_ptr<NSMutableAttributedString> qvw_defaultLineSpaceByJustified(const std::string& text);
