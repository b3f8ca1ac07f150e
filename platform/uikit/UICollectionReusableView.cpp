#include "UICollectionReusableView.h"

#include "UICollectionViewLayoutAttributes.h"

void UICollectionReusableView::takeLayoutAttributes(const UICollectionViewLayoutAttributes& attributes)
{
    // Size and centre, not frame: the frame of a transformed view is only its bounding box.
    layer()->setTransform(CATransform3DIdentity);
    setBounds(CGRect { bounds().origin, attributes.size() });
    setCenter(attributes.center());
    layer()->setTransform(attributes.transform3D());
    setAlpha(attributes.alpha());
    setHidden(attributes.isHidden());
    layer()->setZPosition(static_cast<CGFloat>(attributes.zIndex()));
    applyLayoutAttributes(attributes);
}
