#pragma once

#include "uikit/UICollectionViewCell.h"

#include <memory>

class JXDialSetModel;
class UIImageView;

// A watch-face tile: the face's picture with a check mark under it while selected.
class JXDialSetCollectionViewCell : public UICollectionViewCell {
public:
    static constexpr CGFloat kDialWidth = 60;
    static constexpr CGFloat kDialHeight = 120;

    explicit JXDialSetCollectionViewCell(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIImageView>& dialImageView() const { return m_dialImageView; }
    const std::shared_ptr<UIImageView>& selectImageView() const { return m_selectImageView; }

    void updateCellWithJXDiaSetModel(const JXDialSetModel& model);
    void setSelected(bool selected) override;

private:
    std::shared_ptr<UIImageView> m_dialImageView;
    std::shared_ptr<UIImageView> m_selectImageView;
};
