// JSON text mapped onto a model that has a property of every kind the mapping knows (numbers
// of each width, enums, texts, optionals, arrays, nested models by value and by pointer, a
// model nesting itself), then written back and mapped again to the same JSON.
#include "YYModel/NSObject+YYModel.h"

#include <cstdint>
#include <cstdlib>

namespace {

enum class Kind : std::uint8_t { None = 0, Scale = 2, Band = 4 };

struct Reading {
    double value { 0 };
    float ratio { 0 };
    std::int64_t measuredAt { 0 };
};

void yy_modelDescribe(YYModelClass<Reading>& model)
{
    model.property("value", &Reading::value);
    model.property("ratio", &Reading::ratio);
    model.property("measuredAt", &Reading::measuredAt);
}

struct Record {
    std::string name;
    std::optional<std::string> nickname;
    std::uint64_t serial { 0 };
    std::uint8_t level { 0 };
    std::int16_t offset { 0 };
    int count { 0 };
    bool active { false };
    Kind kind { Kind::None };
    std::vector<int> scores;
    std::vector<std::string> tags;
    std::vector<Reading> readings;
    Reading latest;
    std::shared_ptr<Reading> previous;
    std::vector<std::shared_ptr<Record>> children;
    Value extra;
};

void yy_modelDescribe(YYModelClass<Record>& model)
{
    model.property("name", &Record::name);
    model.property("nickname", &Record::nickname);
    model.property("serial", &Record::serial);
    model.property("level", &Record::level);
    model.property("offset", &Record::offset);
    model.property("count", &Record::count);
    model.property("active", &Record::active);
    model.property("kind", &Record::kind);
    model.property("scores", &Record::scores);
    model.property("tags", &Record::tags);
    model.property("readings", &Record::readings);
    model.property("latest", &Record::latest);
    model.property("previous", &Record::previous);
    model.property("children", &Record::children);
    model.property("extra", &Record::extra);
    model.modelCustomPropertyMapper({ { "name", "userName" }, { "active", "isOpen" } });
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::shared_ptr<Record> record = yy_modelWithJSON<Record>(std::string(reinterpret_cast<const char*>(bytes), size));
    if (!record)
        return 0;
    Value written = yy_modelToJSONObject(*record);
    std::shared_ptr<Record> again = yy_modelWithJSON<Record>(written);
    if (!again || yy_modelToJSONObject(*again) != written)
        std::abort();
    return 0;
}
