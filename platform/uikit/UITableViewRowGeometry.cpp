/*
 * Answers where sections and rows lie and which of them a point or rectangle meets. Lookups by
 * index check the index and give an empty rectangle when it is out of range. Lookups by position
 * first find the section by binary search, then the row by division or by a second binary search
 * in rowOffsets. Both searches need tops in ascending order, which whoever fills the sections must
 * keep.
 */
#include "UITableViewRowGeometry.h"

#include <algorithm>
#include <iterator>

long UITableViewRowGeometry::numberOfRowsInSection(long section) const
{
    return hasSection(section) ? m_sections[static_cast<std::size_t>(section)].rows : 0;
}

CGRect UITableViewRowGeometry::rectForSection(long section, CGFloat width) const
{
    if (!hasSection(section))
        return CGRectZero;
    const Section& s = m_sections[section];
    return CGRectMake(0, s.top, width, s.height);
}

CGRect UITableViewRowGeometry::rectForHeaderInSection(long section, CGFloat width) const
{
    if (!hasSection(section))
        return CGRectZero;
    const Section& s = m_sections[section];
    return CGRectMake(0, s.top, width, s.headerHeight);
}

CGRect UITableViewRowGeometry::rectForFooterInSection(long section, CGFloat width) const
{
    if (!hasSection(section))
        return CGRectZero;
    const Section& s = m_sections[section];
    // Measured back from the section's end, so height has to count header, rows and footer
    // together.
    return CGRectMake(0, s.top + s.height - s.footerHeight, width, s.footerHeight);
}

CGRect UITableViewRowGeometry::rectForRowAtIndexPath(const NSIndexPath& indexPath, CGFloat width) const
{
    if (!hasSection(indexPath.section))
        return CGRectZero;
    const Section& s = m_sections[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= s.rows)
        return CGRectZero;
    const CGFloat top = s.rowTop(indexPath.row);
    return CGRectMake(0, top, width, s.rowBottom(indexPath.row) - top);
}

long UITableViewRowGeometry::sectionAtY(CGFloat y) const
{
    // The last section starting at or above y.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y, [](CGFloat value, const Section& s) { return value < s.top; });
    // Also taken when there are no sections, so a caller must check for that before it uses the 0
    // as an index.
    if (it == m_sections.begin())
        return 0;
    return static_cast<long>(std::distance(m_sections.begin(), it)) - 1;
}

std::optional<NSIndexPath> UITableViewRowGeometry::indexPathForRowAtPoint(CGPoint point, CGFloat width) const
{
    if (point.x < 0 || point.x >= width || m_sections.empty())
        return std::nullopt;
    const long s = sectionAtY(point.y);
    const Section& section = m_sections[s];
    // Points on the header or the footer belong to no row, and a row's bottom edge belongs to the
    // next one.
    if (section.rows == 0 || point.y < section.rowsTop() || point.y >= section.rowBottom(section.rows - 1))
        return std::nullopt;
    const CGFloat local = point.y - section.rowsTop();
    long row;
    if (section.rowOffsets.empty()) {
        if (section.rowHeight <= 0)
            return std::nullopt;
        // With rows 44 high, a point 100 below the rows' top gives row 2.
        row = static_cast<long>(local / section.rowHeight);
    } else {
        // With offsets 0, 30, 80, a local y of 30 finds the entry 80 at index 2, hence row 1.
        auto it = std::upper_bound(section.rowOffsets.begin(), section.rowOffsets.end(), local);
        row = static_cast<long>(std::distance(section.rowOffsets.begin(), it)) - 1;
    }
    // Division may round a point just short of the end up to rows itself.
    if (row < 0 || row >= section.rows)
        return std::nullopt;
    return NSIndexPath::indexPathForRow(row, s);
}

std::vector<NSIndexPath> UITableViewRowGeometry::indexPathsForRowsInRect(const CGRect& rect) const
{
    std::vector<NSIndexPath> paths;
    if (m_sections.empty() || rect.isEmpty())
        return paths;
    for (long s = sectionAtY(rect.minY()); s < numberOfSections(); ++s) {
        const Section& section = m_sections[s];
        if (section.top >= rect.maxY())
            break;
        if (section.rows == 0)
            continue;
        long row = 0;
        const CGFloat local = rect.minY() - section.rowsTop();
        if (local > 0) {
            // Rows without height cannot be divided by; starting at section.rows skips the loop
            // below for them.
            if (section.rowOffsets.empty())
                row = section.rowHeight > 0 ? static_cast<long>(local / section.rowHeight) : section.rows;
            else
                row = static_cast<long>(std::distance(section.rowOffsets.begin(),
                          std::upper_bound(section.rowOffsets.begin(), section.rowOffsets.end(), local))) - 1;
        }
        for (row = std::max(0L, row); row < section.rows; ++row) {
            const CGFloat top = section.rowTop(row);
            if (top >= rect.maxY())
                break;
            // Rows that merely touch the rectangle's top edge are left out, as are rows of no
            // height.
            if (section.rowBottom(row) > rect.minY() && section.rowBottom(row) > top)
                paths.push_back(NSIndexPath::indexPathForRow(row, s));
        }
    }
    return paths;
}
