#pragma once

#include "NSIndexPath.h"
#include "graphics/CGGeometry.h"

#include <optional>
#include <vector>

// Where a table's sections and rows lie in its content: each section's header, its rows and
// its footer one after the other. The table fills it from its data source and delegate, then
// asks it where things are; rectangles span the width the table gives.
class UITableViewRowGeometry {
public:
    struct Section {
        CGFloat top { 0 };
        CGFloat headerHeight { 0 };
        CGFloat footerHeight { 0 };
        long rows { 0 };
        CGFloat rowHeight { 0 };
        // Row tops from the first row, with the end last; empty when every row is rowHeight high.
        std::vector<CGFloat> rowOffsets;
        CGFloat height { 0 };

        CGFloat rowsTop() const { return top + headerHeight; }
        CGFloat rowTop(long row) const { return rowsTop() + (rowOffsets.empty() ? rowHeight * row : rowOffsets[row]); }
        CGFloat rowBottom(long row) const { return rowTop(row + 1); }
    };

    // Empty sections, filled in place by the table.
    void reset(long sectionCount) { m_sections.assign(static_cast<std::size_t>(sectionCount), Section {}); }
    Section& operator[](long section) { return m_sections[static_cast<std::size_t>(section)]; }
    const Section& operator[](long section) const { return m_sections[static_cast<std::size_t>(section)]; }
    bool empty() const { return m_sections.empty(); }
    long numberOfSections() const { return static_cast<long>(m_sections.size()); }
    // 0 for a section that does not exist.
    long numberOfRowsInSection(long section) const;

    // Empty rectangles for sections and rows that do not exist.
    CGRect rectForSection(long section, CGFloat width) const;
    CGRect rectForHeaderInSection(long section, CGFloat width) const;
    CGRect rectForFooterInSection(long section, CGFloat width) const;
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath, CGFloat width) const;
    // The last section starting at or above y; 0 above the first.
    long sectionAtY(CGFloat y) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point, CGFloat width) const;
    // In order, each row that reaches into the rectangle with some height.
    std::vector<NSIndexPath> indexPathsForRowsInRect(const CGRect& rect) const;

private:
    bool hasSection(long section) const { return section >= 0 && section < numberOfSections(); }

    std::vector<Section> m_sections;
};
