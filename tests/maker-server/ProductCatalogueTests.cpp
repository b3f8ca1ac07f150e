// The maker's products behind the device rows it sends, and the pictures it serves for them.
#include "maker-server/ProductCatalogue.h"
#include "maker-server/ProductPictures.h"
#include "maker-server/WatchFacePainter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A small catalogue with the variations the tests need: two groups, a model that is the start of
// another, a picture given by path and one by full address, a product without a communicationType,
// and a string where a product should be.
const nlohmann::json kCatalogue = nlohmann::json::parse(R"({"data": [
    {"iotDisplayProducts": [
        {"name": "Band", "imageUrl": "/iot/products/band.png", "productTypeCode": 4,
         "factoryProducts": [{"model": "QV657", "communicationType": "4"}, {"model": "QV657-B", "communicationType": "4"}]},
        {"name": "Watch", "imageUrl": "https://cdn.example/watch.png", "productTypeCode": 10,
         "factoryProducts": [{"model": "QV695-B"}]},
        "not a product"]},
    {"iotDisplayProducts": [
        {"name": "Scale", "imageUrl": "/iot/products/scale.png", "productTypeCode": 2,
         "factoryProducts": [{"model": "QV318-C", "communicationType": "2"}]}]}
]})");

// Stands for the server's own address, which completed() puts before picture paths.
constexpr const char* kOrigin = "https://127.0.0.1:4443";

// Width and height from a PNG's header; zeros when the bytes are no PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& bytes)
{
    // A PNG opens with an 8-byte signature, then the header chunk's length and type in 4 bytes
    // each, then width and height in 4 bytes each, which makes 24 bytes the least that holds both
    // sizes.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return { 0, 0 };
    // Reads four bytes, highest first, so 00 00 01 2C gives 300. The step through unsigned char
    // keeps a byte of 128 or more from turning negative where char is signed.
    auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16
            | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 | static_cast<unsigned char>(bytes[at + 3]);
    };
    return { word(16), word(20) };
}

} // namespace

TEST(ProductCatalogue, FindsTheProductOfAModel)
{
    ProductCatalogue catalogue(kCatalogue);
    ASSERT_EQ(catalogue.products().size(), 3u) << "entries that are not objects are skipped";
    // A model matches when it begins with one the catalogue lists, so "QV657-B2" is found through
    // "QV657-B". A listed model in the middle of the text, as in "XQV657", does not count.
    struct Case {
        const char* model;
        const char* product;
    } cases[] = {
        { "QV657-B", "Band" },
        { "QV657", "Band" },
        { "QV657-B2", "Band" },    // a later variant of a known model
        { "QV695-B", "Watch" },
        { "QV318-C", "Scale" },
        { "QV31", nullptr },       // shorter than any model
        { "XQV657", nullptr },     // contains a model but does not start with it
        { "", nullptr },
    };
    for (auto& c : cases) {
        // An unknown model gives a null pointer, which is compared here as an empty product name.
        auto* product = catalogue.productForModel(c.model);
        EXPECT_EQ(product ? product->name : std::string(), c.product ? c.product : "") << c.model;
    }
    EXPECT_EQ(catalogue.productForTypeCode(2)->name, "Scale");
    // No product in the catalogue has type code 8, and the lookup answers with null instead of a
    // nearest match.
    EXPECT_EQ(catalogue.productForTypeCode(8), nullptr);
    EXPECT_EQ(catalogue.productForModel("QV695-B")->communicationType, ProductCatalogue::kBluetooth) << "no connection kind of its own";
    EXPECT_EQ(catalogue.productForModel("QV318-C")->communicationType, 2);
}

TEST(ProductCatalogue, CompletesWhatADeviceRowLeavesOpen)
{
    ProductCatalogue catalogue(kCatalogue);
    // The row carries its type code as text while the catalogue has a number, and the two must
    // still be matched.
    auto band = catalogue.completed({ { "model", "QV657-B" }, { "productTypeCode", "4" } }, kOrigin);
    EXPECT_EQ(band["communicationType"], 4);
    EXPECT_EQ(band["imgUrl"], std::string(kOrigin) + "/iot/products/band.png") << "a path is on this server";
    ASSERT_TRUE(band["productProperties"].is_array());
    // The band gets one record for each watch face, in the order of watchFaces(), which is why the
    // loop can compare them by index.
    ASSERT_EQ(band["productProperties"].size(), ProductCatalogue::watchFaces().size());
    for (std::size_t i = 0; i < band["productProperties"].size(); ++i) {
        auto& record = band["productProperties"][i];
        EXPECT_EQ(record["key"], 1) << "a watch-face record";
        // The record's value is JSON written as text inside JSON, so it needs a parse of its own.
        auto face = nlohmann::json::parse(record["value"].get<std::string>());
        EXPECT_EQ(face["style"], ProductCatalogue::watchFaces()[i].style);
        EXPECT_EQ(face["url"], std::string(kOrigin) + "/iot/dials/" + std::to_string(ProductCatalogue::watchFaces()[i].style) + ".png");
        EXPECT_FALSE(face["name"].get<std::string>().empty());
    }

    auto watch = catalogue.completed({ { "model", "QV695-B" }, { "productTypeCode", "10" } }, kOrigin);
    EXPECT_EQ(watch["imgUrl"], "https://cdn.example/watch.png") << "an address stays as the catalogue gives it";
    EXPECT_TRUE(watch["productProperties"].is_array());

    // A device whose model the catalogue does not know takes its kind's product; no watch
    // faces but for wristbands.
    auto scale = catalogue.completed({ { "model", "QV999" }, { "productTypeCode", "2" } }, kOrigin);
    EXPECT_EQ(scale["imgUrl"], std::string(kOrigin) + "/iot/products/scale.png");
    EXPECT_EQ(scale["communicationType"], 2);
    EXPECT_FALSE(scale.contains("productProperties"));

    // What the row says stands; empty and zero say nothing.
    auto own = catalogue.completed({ { "model", "QV657" }, { "productTypeCode", "4" }, { "communicationType", 2 }, { "imgUrl", "https://own/p.png" },
                                       { "productProperties", nlohmann::json::array({ { { "key", 2 } } }) } },
        kOrigin);
    EXPECT_EQ(own["communicationType"], 2);
    EXPECT_EQ(own["imgUrl"], "https://own/p.png");
    // The row's own list is left alone; the watch faces are not added to it.
    EXPECT_EQ(own["productProperties"].size(), 1u);
    auto blank = catalogue.completed({ { "model", "QV657" }, { "productTypeCode", "4" }, { "communicationType", 0 }, { "imgUrl", "" } }, kOrigin);
    EXPECT_EQ(blank["communicationType"], 4);
    EXPECT_EQ(blank["imgUrl"], std::string(kOrigin) + "/iot/products/band.png");

    // Neither a model nor a known type code leads to a product here. The connection kind falls
    // back to Bluetooth, and the picture key is left out, not set to an empty text.
    auto unknown = catalogue.completed({ { "productTypeCode", "12" } }, kOrigin);
    EXPECT_EQ(unknown["communicationType"], ProductCatalogue::kBluetooth);
    EXPECT_FALSE(unknown.contains("imgUrl"));
    // A row that is not an object comes back unchanged.
    EXPECT_EQ(catalogue.completed(nlohmann::json::array(), kOrigin), nlohmann::json::array());
}

TEST(ProductCatalogue, TheShippedCatalogueHasAServedPictureForEveryProduct)
{
    auto& catalogue = ProductCatalogue::shared();
    ASSERT_GE(catalogue.products().size(), 40u);
    for (auto& product : catalogue.products()) {
        // Fatal, since a picture path outside the served prefix could not be looked up on the next
        // line.
        ASSERT_TRUE(product.picturePath.starts_with(ProductCatalogue::kPicturePrefix)) << product.name << ": " << product.picturePath;
        auto picture = ProductPictures::png(product.picturePath);
        ASSERT_TRUE(picture) << product.picturePath;
        // pngSize() gives zeros for bytes that are no PNG, so a width above 0 also shows that the
        // file has a PNG header.
        EXPECT_GT(pngSize(*picture).first, 0u) << product.picturePath;
        EXPECT_EQ(product.communicationType, ProductCatalogue::kBluetooth) << product.name;
    }
    // The products the simulated devices are.
    EXPECT_EQ(catalogue.productForModel("QV657-B")->picturePath, "/iot/products/qv657.png");
    EXPECT_EQ(catalogue.productForModel("QV318-C")->picturePath, "/iot/products/qv318c.png");
    EXPECT_EQ(catalogue.productForModel("QV812-B")->picturePath, "/iot/products/qv812b.png");
}

TEST(ProductPictures, ServesWatchFacesAndPlainFileNamesOnly)
{
    for (auto& face : ProductCatalogue::watchFaces()) {
        auto picture = ProductPictures::png("/iot/dials/" + std::to_string(face.style) + ".png");
        ASSERT_TRUE(picture) << face.style;
        // A watch-face picture has the painter's fixed size, whichever style it shows.
        EXPECT_EQ(pngSize(*picture), std::make_pair(std::uint32_t { WatchFacePainter::kWidth }, std::uint32_t { WatchFacePainter::kHeight }));
        EXPECT_EQ(ProductPictures::png("/iot/dials/" + std::to_string(face.style) + ".png"), picture) << "drawn once, the same each time";
    }
    // Each path fails for its own reason, among them an unknown style, a style that is no number,
    // a step up to the parent folder, an empty name, another extension, a file that does not
    // exist, an encoded slash, and a prefix that belongs to neither dials nor products.
    for (auto* path : { "/iot/dials/9.png", "/iot/dials/-1.png", "/iot/dials/x.png", "/iot/products/../productList.png", "/iot/products/.png",
             "/iot/products/qv657.jpg", "/iot/products/nothing.png", "/iot/products/a%2fb.png", "/icons/qr.png" })
        EXPECT_FALSE(ProductPictures::png(path)) << path;
}
