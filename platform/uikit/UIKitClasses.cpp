/*
 * Fills the class registry with the toolkit's classes, each under a string equal to its C++ name,
 * in one pass that later calls skip. A class can be found by name only once it has a line here,
 * and its header must be included because the template needs the complete type.
 */
#include "uikit/UIKitClasses.h"

#include "runtime/ClassRegistry.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionReusableView.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UICollectionViewLayout.h"
#include "uikit/UICollectionViewLayoutAttributes.h"
#include "uikit/UIControl.h"
#include "uikit/UIImageView.h"
#include "uikit/UIInterpolatingMotionEffect.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIPickerView.h"
#include "uikit/UIPushBehavior.h"
#include "uikit/UIScrollView.h"
#include "uikit/UISwitch.h"
#include "uikit/UITabBarController.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UITableViewCellEditControl.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"
#include "uikit/UIView.h"
#include "uikit/UIViewController.h"
#include "uikit/UIVisualEffectView.h"
#include "uikit/UIWindow.h"

void registerUIKitClasses()
{
    // The initialiser of a static local runs once, and threads that arrive while it runs wait
    // until it is done, so no caller returns to a half-filled list. If a registration threw, the
    // static would stay uninitialised and the next call would start again from the first class.
    // Nothing in this block may make a view: views call this function when made, and entering the
    // initialiser again on the same thread is undefined behaviour.
    static const bool registered = [] {
        // The string is the lookup key and the template argument is the type behind it. The
        // compiler does not compare the two, so both must change together when a class is renamed.
        ClassRegistry::registerClass<UIActivityIndicatorView>("UIActivityIndicatorView");
        ClassRegistry::registerClass<UIButton>("UIButton");
        ClassRegistry::registerClass<UICollectionReusableView>("UICollectionReusableView");
        ClassRegistry::registerClass<UICollectionView>("UICollectionView");
        ClassRegistry::registerClass<UICollectionViewCell>("UICollectionViewCell");
        ClassRegistry::registerClass<UICollectionViewFlowLayout>("UICollectionViewFlowLayout");
        ClassRegistry::registerClass<UICollectionViewLayout>("UICollectionViewLayout");
        ClassRegistry::registerClass<UICollectionViewLayoutAttributes>("UICollectionViewLayoutAttributes");
        ClassRegistry::registerClass<UIControl>("UIControl");
        ClassRegistry::registerClass<UIImageView>("UIImageView");
        ClassRegistry::registerClass<UIInterpolatingMotionEffect>("UIInterpolatingMotionEffect");
        ClassRegistry::registerClass<UILabel>("UILabel");
        ClassRegistry::registerClass<UINavigationBar>("UINavigationBar");
        ClassRegistry::registerClass<UINavigationController>("UINavigationController");
        ClassRegistry::registerClass<UIPickerView>("UIPickerView");
        ClassRegistry::registerClass<UIPushBehavior>("UIPushBehavior");
        ClassRegistry::registerClass<UIScrollView>("UIScrollView");
        ClassRegistry::registerClass<UISwitch>("UISwitch");
        ClassRegistry::registerClass<UITabBarController>("UITabBarController");
        ClassRegistry::registerClass<UITableView>("UITableView");
        ClassRegistry::registerClass<UITableViewCell>("UITableViewCell");
        ClassRegistry::registerClass<UITableViewCellEditControl>("UITableViewCellEditControl");
        ClassRegistry::registerClass<UITextField>("UITextField");
        ClassRegistry::registerClass<UITextView>("UITextView");
        ClassRegistry::registerClass<UIView>("UIView");
        ClassRegistry::registerClass<UIViewController>("UIViewController");
        ClassRegistry::registerClass<UIVisualEffectView>("UIVisualEffectView");
        ClassRegistry::registerClass<UIWindow>("UIWindow");
        // The value carries no result; it only gives the static something to be initialised with.
        return true;
    }();
    (void)registered;
}
