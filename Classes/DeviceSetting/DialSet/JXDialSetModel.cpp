#include "DeviceSetting/DialSet/JXDialSetModel.h"

std::shared_ptr<JXDialSetModel> JXDialSetModel::initWithDialModeType(long dialModeType, std::string name, std::optional<NSURL> imageUrl)
{
    auto model = std::make_shared<JXDialSetModel>();
    model->dialModeType = dialModeType;
    model->name = std::move(name);
    model->imageUrl = std::move(imageUrl);
    return model;
}

std::vector<std::shared_ptr<JXDialSetModel>> JXDialSetModel::dialSetModel()
{
    std::vector<std::shared_ptr<JXDialSetModel>> models;
    for (long style = 0; style < 4; ++style)
        models.push_back(initWithDialModeType(style, "", std::nullopt));
    return models;
}
