/*
 * Runs a block of chains against one view and installs the result. Make, update and remake share
 * one path and differ only in two flags passed to the maker. The maker lasts just for the call;
 * the returned links let the caller change constants or uninstall later.
 */
#include "Masonry/UIView+MASAdditions.h"

#include "uikit/UIView.h"

namespace {

std::vector<std::shared_ptr<MASConstraint>> runMaker(UIView* view, const MASConstraintMakerBlock& block, bool update, bool remake)
{
    // A null view or an empty block gives an empty list and leaves the view untouched.
    if (!view || !block)
        return {};
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    MASConstraintMaker maker(*view);
    maker.setUpdateExisting(update);
    maker.setRemoveExisting(remake);
    // The block only records links. With remake, the old constraints therefore stay in force until
    // the block has returned.
    block(maker);
    return maker.install();
}

} // namespace

std::vector<std::shared_ptr<MASConstraint>> mas_makeConstraints(MASViewRef view, const MASConstraintMakerBlock& block)
{
    return runMaker(view.view, block, false, false);
}

std::vector<std::shared_ptr<MASConstraint>> mas_updateConstraints(MASViewRef view, const MASConstraintMakerBlock& block)
{
    return runMaker(view.view, block, true, false);
}

std::vector<std::shared_ptr<MASConstraint>> mas_remakeConstraints(MASViewRef view, const MASConstraintMakerBlock& block)
{
    return runMaker(view.view, block, false, true);
}

// With a null view these count as no right side at all: top().equalTo(mas_bottom(nullptr)) is
// taken against the superview's top.
MASViewAttribute mas_left(MASViewRef view) { return { view.view, NSLayoutAttribute::Left }; }
MASViewAttribute mas_right(MASViewRef view) { return { view.view, NSLayoutAttribute::Right }; }
MASViewAttribute mas_top(MASViewRef view) { return { view.view, NSLayoutAttribute::Top }; }
MASViewAttribute mas_bottom(MASViewRef view) { return { view.view, NSLayoutAttribute::Bottom }; }
MASViewAttribute mas_leading(MASViewRef view) { return { view.view, NSLayoutAttribute::Leading }; }
MASViewAttribute mas_trailing(MASViewRef view) { return { view.view, NSLayoutAttribute::Trailing }; }
MASViewAttribute mas_width(MASViewRef view) { return { view.view, NSLayoutAttribute::Width }; }
MASViewAttribute mas_height(MASViewRef view) { return { view.view, NSLayoutAttribute::Height }; }
MASViewAttribute mas_centerX(MASViewRef view) { return { view.view, NSLayoutAttribute::CenterX }; }
MASViewAttribute mas_centerY(MASViewRef view) { return { view.view, NSLayoutAttribute::CenterY }; }
