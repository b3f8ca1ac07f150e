#pragma once

#include "Masonry/MASConstraintMaker.h"
#include "Masonry/MASViewAttribute.h"
#include "Masonry/MASViewRef.h"

#include <functional>
#include <memory>
#include <vector>

// Constraint chains on a view. Each block describes constraints of view against its
// superview, siblings or values; the view stops translating its frame into constraints.
//
//   mas_makeConstraints(title, [&](MASConstraintMaker& make) {
//       make.top().equalTo(mas_bottom(icon)).offset(10);
//       make.left().right().equalTo(superview).inset(16);
//   });
using MASConstraintMakerBlock = std::function<void(MASConstraintMaker& make)>;

std::vector<std::shared_ptr<MASConstraint>> mas_makeConstraints(MASViewRef view, const MASConstraintMakerBlock& block);
// Constraints like ones made before keep them with the new constant; others are added.
std::vector<std::shared_ptr<MASConstraint>> mas_updateConstraints(MASViewRef view, const MASConstraintMakerBlock& block);
// Everything the view's chains made before is removed first.
std::vector<std::shared_ptr<MASConstraint>> mas_remakeConstraints(MASViewRef view, const MASConstraintMakerBlock& block);

MASViewAttribute mas_left(MASViewRef view);
MASViewAttribute mas_right(MASViewRef view);
MASViewAttribute mas_top(MASViewRef view);
MASViewAttribute mas_bottom(MASViewRef view);
MASViewAttribute mas_leading(MASViewRef view);
MASViewAttribute mas_trailing(MASViewRef view);
MASViewAttribute mas_width(MASViewRef view);
MASViewAttribute mas_height(MASViewRef view);
MASViewAttribute mas_centerX(MASViewRef view);
MASViewAttribute mas_centerY(MASViewRef view);
