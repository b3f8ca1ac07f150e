/*
 * Gathers links while a block runs, then installs them in the order they were made.
 */
#include "Masonry/MASConstraintMaker.h"

#include "uikit/UIView.h"

MASConstraint& MASConstraintMaker::add(std::initializer_list<NSLayoutAttribute> attributes)
{
    auto constraint = std::make_shared<MASConstraint>(m_view);
    for (NSLayoutAttribute attribute : attributes)
        constraint->addAttribute(attribute);
    m_constraints.push_back(constraint);
    return *constraint;
}

std::vector<std::shared_ptr<MASConstraint>> MASConstraintMaker::install()
{
    if (m_removeExisting) {
        // This walks a copy of the list, because uninstall erases from the view's own list during
        // the loop.
        for (const auto& constraint : MASViewConstraint::installedConstraints(m_view))
            constraint->uninstall();
    }
    for (const auto& constraint : m_constraints)
        constraint->install(m_updateExisting);
    return std::move(m_constraints);
}
