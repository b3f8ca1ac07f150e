/*
 * Shows twelve sample cards of differing heights in a two-column waterfall. viewDidLoad() fills
 * m_cards first, then builds the layout and the collection view and names this screen as the
 * layout's delegate and the view's data source. The cell and size methods both look up m_cards by
 * item number, so a card's text and height stay together.
 */
#include "DemoWaterfallScreen.h"

#include "DemoTexts.h"
#include "QVBluetoothUIKit/WaterfallLayout/FYRCollectionViewWaterfallLayout.h"
#include "graphics/UIColor.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UILabel.h"

namespace {

constexpr const char* kCardIdentifier = "card";
constexpr const char* kHeaderIdentifier = "header";
// Finds the label again in a reused cell. It must not be 0, the tag a UIKit view has by default.
constexpr int kCardLabelTag = 1;

}

void DemoWaterfallScreen::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle(demoText("Activity wall"));
    view()->setBackgroundColor(UIColor::whiteColor());
    const char* kinds[] = { "Walk", "Run", "Swim", "Ride" };
    for (int day = 0; day < 12; ++day) {
        // The kind is translated first and then put into the translated sentence, so the names in
        // "kinds" must be keys of the text table. Day 5 gives kind 5 % 4 = 1 and reads "Run, day
        // 6" in English.
        std::string text = demoText("{kind}, day {day}", { { "kind", demoText(kinds[day % 4]) }, { "day", std::to_string(day + 1) } });
        // Every third card carries a note, and is taller for it.
        if (day % 3 == 0)
            text += "\n" + demoText("A new best this week");
        // The heights run 150, 110, 90, 150, 90, 110 and then repeat: 150 for a card with a note,
        // otherwise 110 on odd and 90 on even day indexes.
        m_cards.push_back({ text, static_cast<CGFloat>(day % 3 == 0 ? 150 : 90 + 20 * (day % 2)) });
    }
    auto layout = FYRCollectionViewWaterfallLayout::make();
    layout->setColumnCount(2);
    // The column gap and the two outer margins make up the 30 points that the size method takes
    // off the width; change them together.
    layout->setMinimumColumnSpacing(10);
    layout->setMinimumInteritemSpacing(10);
    layout->setItemLeadingSpace(10);
    layout->setItemTrailingSpace(10);
    layout->setDelegate(std::static_pointer_cast<FYRCollectionViewWaterfallLayoutDelegate>(sharedFrom(this)));
    m_collectionView = UICollectionView::make(view()->bounds(), layout);
    m_collectionView->setBackgroundColor(UIColor::whiteColor());
    m_collectionView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_collectionView->registerClass<UICollectionViewCell>(kCardIdentifier);
    m_collectionView->registerClass<UICollectionReusableView>(UICollectionElementKindSectionHeader, kHeaderIdentifier);
    m_collectionView->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(sharedFrom(this)));
    view()->addSubview(m_collectionView);
}

std::shared_ptr<UICollectionViewCell> DemoWaterfallScreen::collectionViewCellForItemAtIndexPath(UICollectionView& view, const NSIndexPath& path)
{
    auto cell = view.dequeueReusableCellWithReuseIdentifier(kCardIdentifier, path);
    auto label = std::dynamic_pointer_cast<UILabel>(cell->contentView()->viewWithTag(kCardLabelTag));
    // Only a cell without a label gets one, so reuse doesn't stack labels. Frame, text and colour
    // are set below on every call, since a reused cell still carries those of its former card.
    if (!label) {
        label = UILabel::make();
        label->setTag(kCardLabelTag);
        label->setNumberOfLines(0);
        label->setTextColor(UIColor::whiteColor());
        label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        cell->contentView()->addSubview(label);
        cell->layer()->setCornerRadius(10);
        cell->setClipsToBounds(true);
    }
    const auto& card = m_cards[static_cast<std::size_t>(path.item())];
    label->setFrame(CGRectInset(cell->contentView()->bounds(), 10, 8));
    label->setText(card.text);
    // Green runs from 0.55 for item 0 to 0.85 for item 3 and starts over, in step with the four
    // kinds, so each kind keeps its own colour.
    const CGFloat shade = 0.35 + 0.1 * static_cast<CGFloat>(path.item() % 4);
    cell->setBackgroundColor(UIColor::colorWithRed(0.36, shade + 0.2, 0.89, 1));
    return cell;
}

std::shared_ptr<UICollectionReusableView> DemoWaterfallScreen::collectionViewViewForSupplementaryElementOfKindAtIndexPath(UICollectionView& view,
    const std::string& kind, const NSIndexPath& path)
{
    return view.dequeueReusableSupplementaryViewOfKind(kind, kHeaderIdentifier, path);
}

// A view 390 wide gives (390 - 30) / 2 = 180 for each card, the width of one column.
CGSize DemoWaterfallScreen::collectionViewLayoutSizeForItemAtIndexPath(UICollectionView& view, FYRCollectionViewWaterfallLayout&, const NSIndexPath& path)
{
    return { (view.bounds().width() - 30) / 2, m_cards[static_cast<std::size_t>(path.item())].height };
}
