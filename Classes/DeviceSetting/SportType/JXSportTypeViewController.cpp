/*
 * Sets the title and a white background after the base class has loaded.
 */
#include "DeviceSetting/SportType/JXSportTypeViewController.h"

#include "graphics/UIColor.h"

void JXSportTypeViewController::viewDidLoad()
{
    JXDeviceManagerViewController::viewDidLoad();
    setTitle("运动类型");
    view()->setBackgroundColor(UIColor::whiteColor());
}
