#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The maker's products as its server knows them: the catalogue file the maker ships to phones
// ("productList.json"), whose picture addresses are paths on this server. A device row the
// server sends is completed from its product: the picture, the connection kind and, for
// wristbands, the watch faces.
class ProductCatalogue {
public:
    struct Product {
        std::string name;
        std::string picturePath; // "/iot/products/qv657.png"
        int productTypeCode { 0 };
        int communicationType { 0 };
        std::vector<std::string> models;
    };

    struct WatchFace {
        int style;
        const char* name;
    };

    static constexpr const char* kPicturePrefix = "/iot/products/";
    static constexpr const char* kWatchFacePrefix = "/iot/dials/";
    // Bluetooth, the connection kind of every product without one of its own.
    static constexpr int kBluetooth = 4;

    // The catalogue of the maker's resource bundle (QV_RESOURCES, or the source tree's).
    static const ProductCatalogue& shared();
    static std::string bundleDirectory();

    // From the catalogue's JSON; entries that are not objects are skipped.
    explicit ProductCatalogue(const nlohmann::json& catalogue);

    const std::vector<Product>& products() const { return m_products; }
    // The product of a factory model: the exact model, else the longest factory model the
    // given one starts with ("QV657-B2" is a "QV657").
    const Product* productForModel(const std::string& model) const;
    // The first product of a product type code, for a device whose model names none.
    const Product* productForTypeCode(int productTypeCode) const;

    // The row with what its product says filled in where the row says nothing: "imgUrl"
    // (an address under origin), "communicationType" and "productProperties".
    nlohmann::json completed(nlohmann::json device, const std::string& origin) const;

    static const std::vector<WatchFace>& watchFaces();
    // The watch faces as product-property records (key 1, the face as JSON text in "value").
    static nlohmann::json watchFaceProperties(const std::string& origin, const std::string& productId);

private:
    std::vector<Product> m_products;
};
