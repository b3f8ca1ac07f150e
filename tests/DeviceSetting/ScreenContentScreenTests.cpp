/*
 * Checks the page list of the custom screen and the grid of watch faces. Both send as soon as the
 * user taps or drops a row, and both return to the stored state when the write is refused. For the
 * page list the device gets the order while the store keeps just the set of pages, so a rebuild
 * after a refusal can change the order on screen. The dial tests first give the device its faces
 * as product properties, since the grid is built from those when it opens.
 */
#include "SettingScreenFixture.h"

#include "BaseView/JXBaseSetTableViewCell.h"
#include "DeviceScreens/LayoutChecks.h"
#include "DeviceSetting/DialSet/JXDialSetCollectionViewCell.h"
#include "DeviceSetting/DialSet/JXDialSetViewController.h"
#include "DeviceSetting/ScreenContent/JXScreenContentViewController.h"
#include "JXBluetooth/JXK7SettingCustomScreenData.h"
#include "JXBluetooth/JXK7SettingDialTypeData.h"
#include "QVDeviceManager/Interface/DB/CoreData/Device.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIImageView.h"
#include "uikit/UITableViewCellReorderControl.h"

namespace {

// In dataSource(), section 0 holds the shown pages in sending order and section 1 the remaining
// ones. The helpers read names and check marks by section, so that tests can compare the model
// with the table.
class ScreenContentScreen : public SettingScreenTest {
protected:
    // The store keeps which pages are shown, not their order, so the order comes with the
    // object the opener hands over.
    std::shared_ptr<JXScreenContentViewController> openWithPages(std::vector<unsigned> pages)
    {
        auto screen = std::make_shared<JXK7SettingCustomScreenData>();
        screen->listPage = std::move(pages);
        store(screen);
        // The store and the screen are given separate things: the object itself goes to store(),
        // the result of copy() to the opener, which brings the page order along.
        return open<JXScreenContentViewController>(126, std::nullopt, QVSettingUtil::Setting(screen->copy()));
    }

    std::vector<std::string> names(JXScreenContentViewController& screen, long section)
    {
        std::vector<std::string> shown;
        // Numbers without a name of their own read "时间", the same as page 0, so checks that depend
        // on the exact page compare the numbers instead.
        for (unsigned page : screen.dataSource()[section])
            shown.push_back(JXScreenContentViewController::nameWithScreenType(page));
        return shown;
    }

    std::vector<long> selectedRows(JXScreenContentViewController& screen, long section)
    {
        std::vector<long> rows;
        // The table gives no value at all when nothing is selected; that becomes an empty vector
        // here.
        for (const auto& path : screen.tableView()->indexPathsForSelectedRows().value_or(std::vector<NSIndexPath> {}))
            if (path.section == section)
                rows.push_back(path.row);
        return rows;
    }

    std::vector<unsigned> lastSentPages()
    {
        auto sent = written().empty() ? nullptr : std::dynamic_pointer_cast<JXK7SettingCustomScreenData>(written().back());
        // 999 marks that nothing was sent, or something of another type. An empty vector would not
        // do, because an empty page list is a valid setting.
        return sent ? sent->listPage : std::vector<unsigned> { 999 };
    }

    // Drags a shown row by its grip to the middle of another row.
    void dragRow(JXScreenContentViewController& screen, NSIndexPath from, NSIndexPath onto)
    {
        auto& table = *screen.tableView();
        auto cell = cellAt(table, from);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->reorderControl()) << "shown rows have a grip";
        const CGPoint grip = TouchInjector::screenPointOfView(*cell->reorderControl());
        // Converting to a null view gives window coordinates, which the injected finger positions
        // use.
        const CGRect target = table.convertRectToView(table.rectForRowAtIndexPath(onto), nullptr);
        // The first step of 15 points towards the target starts the drag in the right direction;
        // the second goes to the middle of the target row. The finger keeps the grip's x
        // throughout.
        ASSERT_TRUE(TouchInjector::panAlongPath({ grip, CGPointMake(grip.x, grip.y + (target.midY() > grip.y ? 15 : -15)), CGPointMake(grip.x, target.midY()) }, 0.5));
        run(0.2);
    }
};

TEST_F(ScreenContentScreen, StoredPagesAreShownCheckedInOrderAndTheRestFollow)
{
    auto screen = openWithPages({ 4, 1 });
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "自定义屏幕");
    // The table stays in editing mode, which is what gives the shown rows their grips.
    EXPECT_TRUE(screen->tableView()->isEditing());
    EXPECT_EQ(names(*screen, 0), (std::vector<std::string> { "心率", "步数" }));
    auto hidden = names(*screen, 1);
    // 30 pages less the two shown.
    ASSERT_EQ(hidden.size(), 28u);
    EXPECT_EQ(std::vector<std::string>(hidden.begin(), hidden.begin() + 3), (std::vector<std::string> { "时间", "卡路里", "路程" }));
    EXPECT_EQ(selectedRows(*screen, 0), (std::vector<long> { 0, 1 }));
    EXPECT_TRUE(selectedRows(*screen, 1).empty());
    EXPECT_TRUE(showsText(*screen->view(), "心率"));
    EXPECT_FALSE(cellAt(*screen->tableView(), { 1, 0 })->reorderControl()) << "pages not shown cannot be dragged";
    // The check marks of both sections stand in one column, grip or none.
    auto tickEdge = [&](NSIndexPath path) {
        auto cell = std::dynamic_pointer_cast<JXBaseSetTableViewCell>(cellAt(*screen->tableView(), path));
        const auto& tick = *cell->rightSelectImageView();
        return tick.convertRectToView(tick.bounds(), nullptr).maxX();
    };
    EXPECT_DOUBLE_EQ(tickEdge({ 0, 0 }), tickEdge({ 1, 0 }));
    EXPECT_DOUBLE_EQ(tickEdge({ 0, 1 }), tickEdge({ 1, 5 }));
    render("setting-screen-content");
    EXPECT_TRUE(written().empty());
}

TEST_F(ScreenContentScreen, SelectDeselectAndReorderSendTheShownList)
{
    auto screen = openWithPages({ 4, 1 });
    ASSERT_TRUE(screen);
    auto& table = *screen->tableView();

    // Deselecting "步数" sorts it back between "时间" and "卡路里".
    tapRow(table, { 0, 1 });
    EXPECT_EQ(sendResult(*screen), "设置成功");
    EXPECT_EQ(lastSentPages(), std::vector<unsigned> { 4 });
    EXPECT_EQ(names(*screen, 1)[1], "步数");
    EXPECT_EQ(names(*screen, 1)[2], "卡路里");
    EXPECT_EQ(selectedRows(*screen, 0), std::vector<long> { 0 });

    // Selecting "天气" appends it.
    auto& hidden = screen->dataSource()[1];
    // Page 13 is searched for by number because a page's row depends on which pages are hidden at
    // the moment.
    const long weather = std::find(hidden.begin(), hidden.end(), 13u) - hidden.begin();
    tapRow(table, { 1, weather });
    EXPECT_EQ(sendResult(*screen), "设置成功");
    EXPECT_EQ(lastSentPages(), (std::vector<unsigned> { 4, 13 }));
    EXPECT_EQ(selectedRows(*screen, 0), (std::vector<long> { 0, 1 }));
    // Row 0 of the hidden section is "时间", page 0, so 0 joins the end of the sent list.
    tapRow(table, { 1, 0 });
    EXPECT_EQ(sendResult(*screen), "设置成功");
    EXPECT_EQ(lastSentPages(), (std::vector<unsigned> { 4, 13, 0 }));

    // The first of three shown pages dragged to the third place.
    dragRow(*screen, { 0, 0 }, { 0, 2 });
    EXPECT_EQ(sendResult(*screen), "设置成功");
    // Page 4 moves from the first place to the third and the other two close up: 4, 13, 0 becomes
    // 13, 0, 4.
    EXPECT_EQ(lastSentPages(), (std::vector<unsigned> { 13, 0, 4 }));
    EXPECT_EQ(names(*screen, 0), (std::vector<std::string> { "天气", "时间", "心率" }));
    EXPECT_EQ(selectedRows(*screen, 0), (std::vector<long> { 0, 1, 2 })) << "moved rows stay checked";
    render("setting-screen-content-reordered");

    // A drag into the other section snaps back and sends nothing.
    const auto sends = written().size();
    dragRow(*screen, { 0, 1 }, { 1, 3 });
    // Leaves time for an unwanted send to arrive before the count is compared.
    run(1);
    EXPECT_EQ(written().size(), sends);
    EXPECT_EQ(names(*screen, 0), (std::vector<std::string> { "天气", "时间", "心率" }));

    // The device got the order; the store keeps which pages are shown.
    auto kept = storedOne<JXK7SettingCustomScreenData>(126);
    ASSERT_TRUE(kept);
    std::vector<unsigned> pages = kept->listPage;
    // Sorted before comparing, since the order of the stored pages carries no meaning.
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<unsigned> { 0, 4, 13 }));
}

TEST_F(ScreenContentScreen, ARefusedChangeRebuildsBothSectionsFromTheStore)
{
    auto screen = openWithPages({ 4, 1 });
    ASSERT_TRUE(screen);
    // Set before the tap, because deselecting a row sends at once.
    JXSimulator::setWriteResult(kMac, 2);
    tapRow(*screen->tableView(), { 0, 0 });
    ASSERT_TRUE(settle([&] { return showsText(*screen->view(), "设置失败"); }));
    // The screen opened with 4, 1 but comes back as 1, 4: the order it was handed is gone once it
    // rereads the store.
    EXPECT_EQ(names(*screen, 0), (std::vector<std::string> { "步数", "心率" })) << "the stored pages, in page order";
    EXPECT_EQ(selectedRows(*screen, 0), (std::vector<long> { 0, 1 }));
    EXPECT_EQ(names(*screen, 1).size(), 28u);
}

TEST_F(ScreenContentScreen, AnEmptyListShowsEveryPageUnchecked)
{
    // A stored empty list differs from having nothing stored: here no page is checked, while the
    // next test gets the default pages.
    auto screen = openWithPages({});
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->dataSource()[0].empty());
    EXPECT_EQ(screen->dataSource()[1], JXScreenContentViewController::allScreenTypes());
    EXPECT_EQ(JXScreenContentViewController::allScreenTypes().size(), 30u);
    // The second entry is page 2, so a position in this list is not a page number.
    EXPECT_EQ(JXScreenContentViewController::allScreenTypes()[1], 2u);
    EXPECT_FALSE(screen->tableView()->indexPathsForSelectedRows());
    // Page 0 really is "时间"; 30 is the first number past the named pages and falls back to the
    // same name, as does 1000.
    for (unsigned type : { 0u, 30u, 1000u })
        EXPECT_EQ(JXScreenContentViewController::nameWithScreenType(type), "时间");
    EXPECT_EQ(JXScreenContentViewController::nameWithScreenType(29), "太极");
}

TEST_F(ScreenContentScreen, NothingStoredShowsTheNewBandsPages)
{
    auto screen = open<JXScreenContentViewController>(126);
    ASSERT_TRUE(screen);
    // The expected pages come from a default-constructed setting, so the test follows the defaults
    // if they change.
    auto pages = JXK7SettingCustomScreenData().listPage;
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(screen->dataSource()[0], pages);
    EXPECT_EQ(screen->dataSource()[1].size(), 30u - pages.size());
    EXPECT_EQ(selectedRows(*screen, 0).size(), pages.size());
}

class DialScreen : public SettingScreenTest {
protected:
    // Three faces the device's product offers, with pictures from the server.
    void giveDials()
    {
        Value records = Value::array();
        const char* colours[] = { "ff3b30", "34c759", "007aff" };
        for (int style = 0; style < 3; ++style) {
            // Styles count from 1 while grid items count from 0, so item 1 is the face with style
            // 2.
            Value dial { { "url", server.httpUrl() + "/icons/" + colours[style] + ".png" }, { "name", "表盘" + std::to_string(style) },
                { "style", style + 1 } };
            // The face is JSON inside a string: dial.dump() becomes the "value" text, and the
            // whole array is dumped once more below.
            records.push_back({ { "key", 1 }, { "value", dial.dump() } });
        }
        device->device()->setProductProperties(records.dump());
    }

    std::optional<long> selectedItem(JXDialSetViewController& screen)
    {
        auto selected = screen.collectionView()->indexPathsForSelectedItems();
        if (selected.empty())
            return std::nullopt;
        // Reads the first path alone, since one face at a time is expected to be selected.
        return selected.front().item();
    }
};

TEST_F(DialScreen, TheStoredFaceIsSelectedAndATapSendsTheFace)
{
    giveDials();
    auto dial = std::make_shared<JXK7SettingDialTypeData>();
    dial->dialType = 2;
    store(dial);
    auto screen = open<JXDialSetViewController>(161);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "表盘样式");
    ASSERT_EQ(screen->modelAry().size(), 3u);
    EXPECT_EQ(selectedItem(*screen), 1);
    auto cell = std::dynamic_pointer_cast<JXDialSetCollectionViewCell>(screen->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0)));
    ASSERT_TRUE(cell);
    // Half of the 375-point screen in both directions.
    EXPECT_EQ(cell->frame().size, CGSizeMake(187.5, 187.5));
    EXPECT_EQ(cell->dialImageView()->frame().size, CGSizeMake(60, 120));
    // The cells are looked up again on each try, and a missing cell counts as not loaded yet.
    ASSERT_TRUE(settle([&] {
        for (long item = 0; item < 3; ++item) {
            auto tile = std::dynamic_pointer_cast<JXDialSetCollectionViewCell>(screen->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(item, 0)));
            if (!tile || !tile->dialImageView()->image())
                return false;
        }
        return true;
    })) << "the pictures load from their addresses";
    window->layoutIfNeeded();
    render("setting-watch-face");

    // The same item is tapped twice on purpose: the second tap hits a face that is already
    // selected and must still cause a write. Item 2 has style 3.
    for (long item : { 2L, 2L }) {
        const auto before = written().size();
        ASSERT_TRUE(TouchInjector::tapView(*screen->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(item, 0))));
        EXPECT_EQ(sendResult(*screen), "设置成功");
        ASSERT_EQ(written().size(), before + 1) << "the selected face is sent again";
        EXPECT_EQ(std::dynamic_pointer_cast<JXK7SettingDialTypeData>(written().back())->dialType, 3);
    }
    EXPECT_EQ(storedOne<JXK7SettingDialTypeData>(161)->dialType, 3);

    JXSimulator::setWriteResult(kMac, 9);
    ASSERT_TRUE(TouchInjector::tapView(*screen->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0))));
    EXPECT_EQ(sendResult(*screen), "设置失败");
    // The refused tap was on item 0, so the selection has to go back to item 2, whose style 3 is
    // still stored.
    EXPECT_EQ(selectedItem(*screen), 2) << "the stored face is selected again";
}

// On every phone each tile holds its face and its mark whole. The 320-point phone's tile is
// too short for the face centred with its mark below: the face moves up instead.
TEST_F(DialScreen, EveryTileHoldsItsFaceAndMarkOnEveryPhone)
{
    // Given once before the loop, because the device keeps its faces while the screen size
    // changes.
    giveDials();
    for (CGSize phone : { CGSizeMake(320, 568), CGSizeMake(375, 667), CGSizeMake(375, 812), CGSizeMake(414, 896) }) {
        SCOPED_TRACE(sizeName(phone));
        useScreen(phone);
        push(UIViewController::make());
        auto screen = open<JXDialSetViewController>(161);
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->collectionView()->numberOfItemsInSection(0), 3);
        for (long item = 0; item < 3; ++item) {
            auto cell = std::dynamic_pointer_cast<JXDialSetCollectionViewCell>(screen->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(item, 0)));
            ASSERT_TRUE(cell) << item;
            // Two tiles share a row on all four sizes, so the widths are 160, 187.5, 187.5 and
            // 207.
            EXPECT_DOUBLE_EQ(cell->frame().size.width, phone.width / 2);
            const auto found = LayoutChecks::faults({ { "face", cell->dialImageView().get() }, { "mark", cell->selectImageView().get() } }, *cell->contentView());
            EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
            EXPECT_EQ(cell->dialImageView()->frame().size, CGSizeMake(60, 120));
            // On the 375-point phone with its 187.5-point tile, centring the 120-point face leaves
            // 33.75 points below it for the mark. The 320-point phone is left out because its face
            // is moved up.
            if (phone.width >= 375) {
                EXPECT_DOUBLE_EQ(CGRectGetMidY(cell->dialImageView()->frame()), cell->contentView()->bounds().size.height / 2);
            }
        }
        // The result is not checked: this wait just gets the picture into the rendered image, and
        // loading has its own test above.
        settle([&] {
            auto tile = std::dynamic_pointer_cast<JXDialSetCollectionViewCell>(screen->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(2, 0)));
            return tile && tile->dialImageView()->image();
        });
        render("setting-watch-face-" + sizeName(phone));
    }
}

TEST_F(DialScreen, ADeviceWithoutFacesShowsAnEmptyGrid)
{
    // An empty array is valid product data with no faces in it, so the grid must open with no
    // tiles and no selection.
    device->device()->setProductProperties("[]");
    auto screen = open<JXDialSetViewController>(161);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->modelAry().empty());
    EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 0);
    EXPECT_EQ(selectedItem(*screen), std::nullopt);
}

} // namespace
