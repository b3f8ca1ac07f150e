/*
 * Loads the product list of a resource bundle once, finds the product behind a device row and
 * fills the fields that the row leaves blank. Loading flattens groups, items and factory variants
 * into one list whose order matters, because a type code shared by two products goes to the
 * earlier one. completed() tries the model first and the type code second, then takes picture,
 * connection kind and watch faces from the match. A missing or malformed list yields an empty
 * catalogue, and rows then still get the default connection kind.
 */
#include "maker-server/ProductCatalogue.h"

#include "maker-server/JsonFields.h"

#include <cstdlib>
#include <fstream>

// The checkout's QVDeviceManager.bundle, written into the build.
const char* shippedProductBundleDirectory();

namespace {

bool isWristbandCode(std::int64_t code)
{
    return code == 4 || code == 10;
}

std::string textOf(const nlohmann::json& object, const char* key)
{
    return JsonFields::text(object, key).value_or("");
}

// Zero counts as blank, like null, an empty string or an empty array, so a row with
// communicationType 0 takes its product's kind. A false or an empty object counts as set.
bool isUnset(const nlohmann::json& device, const char* key)
{
    auto it = device.find(key);
    if (it == device.end() || it->is_null())
        return true;
    if (it->is_string())
        return it->get_ref<const std::string&>().empty();
    if (it->is_number())
        return *it == 0;
    return it->is_array() && it->empty();
}

nlohmann::json readCatalogue(const std::string& path)
{
    std::ifstream file(path);
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value,
    // which ends up as null, just like a file that does not open.
    auto catalogue = file ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
    return catalogue.is_discarded() ? nlohmann::json() : catalogue;
}

} // namespace

std::string ProductCatalogue::bundleDirectory()
{
    // An empty QV_RESOURCES counts as not set; otherwise the path would start at the file system's
    // root.
    if (const char* resources = std::getenv("QV_RESOURCES"); resources && *resources)
        return std::string(resources) + "/QVDeviceManager.bundle";
    return shippedProductBundleDirectory();
}

const ProductCatalogue& ProductCatalogue::shared()
{
    // Built once even when threads race here, and never deleted, so references to it hold until
    // the process ends. A later change to the file or to QV_RESOURCES does not reach it.
    static const auto* catalogue = new ProductCatalogue(readCatalogue(bundleDirectory() + "/productList.json"));
    return *catalogue;
}

ProductCatalogue::ProductCatalogue(const nlohmann::json& catalogue)
{
    // value() throws on anything but an object, hence the test before it; the array test in the
    // loop covers a key that holds another type.
    auto groups = catalogue.is_object() ? catalogue.value("data", nlohmann::json::array()) : nlohmann::json::array();
    for (auto& group : groups.is_array() ? groups : nlohmann::json::array()) {
        auto items = group.is_object() ? group.value("iotDisplayProducts", nlohmann::json::array()) : nlohmann::json::array();
        for (auto& item : items.is_array() ? items : nlohmann::json::array()) {
            if (!item.is_object())
                continue;
            Product product;
            product.name = textOf(item, "name");
            product.picturePath = textOf(item, "imageUrl");
            product.productTypeCode = static_cast<int>(JsonFields::integer(item, "productTypeCode").value_or(0));
            auto factory = item.value("factoryProducts", nlohmann::json::array());
            for (auto& variant : factory.is_array() ? factory : nlohmann::json::array()) {
                if (!variant.is_object())
                    continue;
                if (auto model = JsonFields::nonEmptyText(variant, "model"))
                    product.models.push_back(*model);
                // The first variant with a kind other than 0 decides for the whole product: 0, 4,
                // 8 gives 4.
                if (!product.communicationType)
                    product.communicationType = static_cast<int>(JsonFields::integer(variant, "communicationType").value_or(0));
            }
            if (!product.communicationType)
                product.communicationType = kBluetooth;
            m_products.push_back(std::move(product));
        }
    }
}

const ProductCatalogue::Product* ProductCatalogue::productForModel(const std::string& model) const
{
    if (model.empty())
        return nullptr;
    const Product* best = nullptr;
    std::size_t bestLength = 0;
    for (auto& product : m_products) {
        for (auto& factoryModel : product.models) {
            if (factoryModel == model)
                return &product;
            // With the models QV6 and QV657, "QV657-B2" first takes QV6 (length 3) and then QV657
            // (length 5). The strict comparison keeps the earlier product when two list the same
            // model.
            if (model.starts_with(factoryModel) && factoryModel.size() > bestLength) {
                best = &product;
                bestLength = factoryModel.size();
            }
        }
    }
    return best;
}

const ProductCatalogue::Product* ProductCatalogue::productForTypeCode(int productTypeCode) const
{
    for (auto& product : m_products) {
        if (product.productTypeCode == productTypeCode)
            return &product;
    }
    return nullptr;
}

nlohmann::json ProductCatalogue::completed(nlohmann::json device, const std::string& origin) const
{
    if (!device.is_object())
        return device;
    auto typeCode = JsonFields::integer(device, "productTypeCode").value_or(0);
    const Product* product = productForModel(textOf(device, "model"));
    if (!product)
        product = productForTypeCode(static_cast<int>(typeCode));
    if (isUnset(device, "communicationType"))
        device["communicationType"] = product ? product->communicationType : kBluetooth;
    // A path with a leading slash lies on this server and gets the origin in front; any other is
    // taken over unchanged.
    if (isUnset(device, "imgUrl") && product && !product->picturePath.empty())
        device["imgUrl"] = product->picturePath.starts_with("/") ? origin + product->picturePath : product->picturePath;
    // The row's own type code decides here, not the code of the matched product.
    if (isUnset(device, "productProperties") && isWristbandCode(typeCode)) {
        auto productId = product && !product->models.empty() ? product->models.front() : textOf(device, "model");
        device["productProperties"] = watchFaceProperties(origin, productId);
    }
    return device;
}

const std::vector<ProductCatalogue::WatchFace>& ProductCatalogue::watchFaces()
{
    static const std::vector<WatchFace> faces {
        { 0, "经典指针" },
        { 1, "数字大字" },
        { 2, "运动圆环" },
        { 3, "简约星空" },
    };
    return faces;
}

nlohmann::json ProductCatalogue::watchFaceProperties(const std::string& origin, const std::string& productId)
{
    auto records = nlohmann::json::array();
    for (auto& face : watchFaces()) {
        nlohmann::json value {
            { "url", origin + kWatchFacePrefix + std::to_string(face.style) + ".png" },
            { "name", face.name },
            { "style", face.style },
        };
        // Style 2 gets id 9002, sort 2 and a url ending in "/iot/dials/2.png", a path that
        // ProductPictures::png() answers.
        records.push_back({
            { "id", 9000 + face.style },
            { "key", 1 },
            { "value", value.dump() },
            { "sort", face.style },
            { "memo", "表盘" },
            { "productId", productId },
        });
    }
    return records;
}
