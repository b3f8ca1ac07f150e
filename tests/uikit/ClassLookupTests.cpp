// This program uses one label and nothing else of the view toolkit; the rest of the toolkit is
// found by name all the same.
#include "runtime/ClassRegistry.h"
#include "uikit/UILabel.h"

#include <gtest/gtest.h>

TEST(UIKitClassLookup, AProgramWithOneLabelFindsTheWholeToolkitByName)
{
    auto label = std::make_shared<UILabel>();
    for (const char* name : {
             "UIView", "UILabel", "UIButton", "UISwitch", "UIImageView", "UITextField", "UITextView",
             "UIScrollView", "UITableView", "UITableViewCell", "UITableViewCellEditControl",
             "UICollectionViewCell", "UICollectionReusableView", "UICollectionViewFlowLayout",
             "UIPickerView", "UIActivityIndicatorView", "UIVisualEffectView", "UIWindow",
             "UIViewController", "UINavigationController", "UITabBarController", "UINavigationBar" }) {
        SCOPED_TRACE(name);
        const ClassInfo* info = NSClassFromString(name);
        ASSERT_NE(info, nullptr);
        std::shared_ptr<NSObject> object = info->make();
        ASSERT_TRUE(object);
        EXPECT_EQ(object->className(), name);
    }
    // A collection view needs its layout to be made, but is found all the same.
    const ClassInfo* collectionView = NSClassFromString("UICollectionView");
    ASSERT_NE(collectionView, nullptr);
    EXPECT_EQ(collectionView->name(), "UICollectionView");
}
