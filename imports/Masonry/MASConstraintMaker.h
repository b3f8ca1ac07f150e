#pragma once

#include "Masonry/MASConstraint.h"

#include <initializer_list>
#include <memory>
#include <vector>

class UIView;

// Collects the links of one make, update or remake block and installs them at its end.
class MASConstraintMaker {
public:
    explicit MASConstraintMaker(UIView& view) : m_view(view) {}

    MASConstraint& left() { return add({ NSLayoutAttribute::Left }); }
    MASConstraint& right() { return add({ NSLayoutAttribute::Right }); }
    MASConstraint& top() { return add({ NSLayoutAttribute::Top }); }
    MASConstraint& bottom() { return add({ NSLayoutAttribute::Bottom }); }
    MASConstraint& leading() { return add({ NSLayoutAttribute::Leading }); }
    MASConstraint& trailing() { return add({ NSLayoutAttribute::Trailing }); }
    MASConstraint& width() { return add({ NSLayoutAttribute::Width }); }
    MASConstraint& height() { return add({ NSLayoutAttribute::Height }); }
    MASConstraint& centerX() { return add({ NSLayoutAttribute::CenterX }); }
    MASConstraint& centerY() { return add({ NSLayoutAttribute::CenterY }); }
    MASConstraint& edges() { return add({ NSLayoutAttribute::Top, NSLayoutAttribute::Left, NSLayoutAttribute::Bottom, NSLayoutAttribute::Right }); }
    MASConstraint& size() { return add({ NSLayoutAttribute::Width, NSLayoutAttribute::Height }); }
    MASConstraint& center() { return add({ NSLayoutAttribute::CenterX, NSLayoutAttribute::CenterY }); }

    // Update: a constraint like one the view has keeps it and changes only its constant.
    void setUpdateExisting(bool update) { m_updateExisting = update; }
    // Remake: what the view's chains installed before goes first.
    void setRemoveExisting(bool remove) { m_removeExisting = remove; }

    std::vector<std::shared_ptr<MASConstraint>> install();

private:
    MASConstraint& add(std::initializer_list<NSLayoutAttribute> attributes);

    UIView& m_view;
    std::vector<std::shared_ptr<MASConstraint>> m_constraints;
    bool m_updateExisting { false };
    bool m_removeExisting { false };
};
