/*
 * Maps night mode to its keys and adds a step that accepts the band's name for the switch.
 */
#include "QVDeviceManager/Interface/Model/Setting/NightModeCfg.h"

void yy_modelDescribe(YYModelClass<NightModeCfg>& model)
{
    model.property("isOpen", &NightModeCfg::isOpen);
    model.property("startHour", &NightModeCfg::startHour);
    model.property("startMinute", &NightModeCfg::startMinute);
    model.property("endHour", &NightModeCfg::endHour);
    model.property("endMinute", &NightModeCfg::endMinute);
    model.modelCustomTransformFromDictionary([](NightModeCfg& cfg, const Value& dictionary) {
        auto open = dictionary.find("open");
        // isOpen wins when both keys are present: isOpen false with open true leaves the mode off.
        if (!dictionary.contains("isOpen") && open != dictionary.end()) {
            // A value that does not decode as a bool leaves isOpen as it was.
            if (auto value = YYModelValueCoder<bool>::decode(*open))
                cfg.setOpen(*value);
        }
        return true;
    });
}
