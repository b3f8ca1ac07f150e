/*
 * Converts C++ objects to JSON and back through the yy_model functions, and checks the dictionary
 * form, the text form and the reading of imperfect input. Each model struct has a yy_modelDescribe
 * overload that registers its properties, key renames, blacklist and hooks on a YYModelClass; the
 * conversions follow that description. sampleProfile supplies the filled object that several tests
 * write, read back or overwrite, so its values reappear as literals in their expectations. Classes
 * reached through a base reference or by name need registerTestClasses to run first.
 */
#include "YYModel/NSObject+YYModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The numbers have gaps, so a number and a position cannot be confused: Band is the third
// enumerator but has to be written as 4.
enum class Kind : std::uint8_t { None = 0, Scale = 2, Band = 4 };

struct Address {
    std::string city;
    int zip { 0 };
};

// The overload lives in the same namespace as Address, so an unqualified call with a
// YYModelClass<Address> finds it by argument-dependent lookup.
void yy_modelDescribe(YYModelClass<Address>& model)
{
    model.property("city", &Address::city);
    model.property("zip", &Address::zip);
}

// Mixes optional, pointer, narrow, 64-bit, enum, nested and free-form members so that one object
// covers many conversions. The defaults matter too: a test writes a default Profile and expects
// its empty members in a certain form.
struct Profile {
    std::string name;
    std::optional<std::string> nickname;
    std::int64_t measuredAt { 0 };
    std::uint64_t serial { 0 };
    std::uint8_t level { 0 };
    int height { 0 };
    double weight { 0 };
    float ratio { 0 };
    bool active { false };
    Kind kind { Kind::None };
    std::vector<int> scores;
    std::vector<Address> addresses;
    std::shared_ptr<Address> home;
    Value extra;
    // Differs from the 99 in sampleProfile, so after a round trip 7 shows that the member was left
    // at its default.
    int cmd { 7 };
};

void yy_modelDescribe(YYModelClass<Profile>& model)
{
    model.property("name", &Profile::name);
    model.property("nickname", &Profile::nickname);
    model.property("measuredAt", &Profile::measuredAt);
    model.property("serial", &Profile::serial);
    model.property("level", &Profile::level);
    model.property("height", &Profile::height);
    model.property("weight", &Profile::weight);
    model.property("ratio", &Profile::ratio);
    model.property("active", &Profile::active);
    model.property("kind", &Profile::kind);
    model.property("scores", &Profile::scores);
    model.property("addresses", &Profile::addresses);
    model.property("home", &Profile::home);
    model.property("extra", &Profile::extra);
    model.property("cmd", &Profile::cmd);
    // A renamed property answers to its new key alone: "name" in the input does not touch
    // Profile::name, "userName" does.
    model.modelCustomPropertyMapper({ { "name", "userName" }, { "active", "isOpen" } });
    // Entries are property names. pageIndex is not a property of Profile, so the list also has to
    // accept a name that matches nothing.
    model.modelPropertyBlacklist({ "cmd", "pageIndex" });
}

Profile sampleProfile()
{
    Profile profile;
    profile.name = "Ada";
    profile.nickname = "ada";
    profile.measuredAt = 1'750'000'000'123;
    // 2^63 + 5 is above the largest signed 64-bit value and is not exactly representable as a
    // double, so a detour through either type would change it.
    profile.serial = (std::uint64_t(1) << 63) + 5;
    // Above 127, so treating the byte as signed would turn it into -56.
    profile.level = 200;
    profile.height = 172;
    profile.weight = 61.25;
    // Widened to double this is about 0.10000000149, which makes it a test of how floats are
    // printed.
    profile.ratio = 0.1f;
    profile.active = true;
    profile.kind = Kind::Band;
    profile.scores = { 3, 1, 2 };
    profile.addresses = { { "Oslo", 150 }, { "Lund", 22100 } };
    profile.home = std::make_shared<Address>(Address { "Bergen", 5003 });
    // The inner list starts with a number, so it becomes an array and extra holds
    // {"free":[1,"two"]}.
    profile.extra = Value { { "free", { 1, "two" } } };
    profile.cmd = 99;
    return profile;
}

TEST(YYModel, WritesMappedKeysAndLeavesOutBlacklistedProperties)
{
    Value json = yy_modelToJSONObject(sampleProfile());

    EXPECT_EQ(json["userName"], "Ada");
    EXPECT_EQ(json["isOpen"], true);
    EXPECT_TRUE(json["isOpen"].is_boolean());
    // Asked with contains because indexing can create a missing key, as the Reminder hook does
    // with "weeks".
    for (const char* absent : { "name", "active", "cmd", "pageIndex" })
        EXPECT_FALSE(json.contains(absent)) << absent;
    EXPECT_EQ(json["measuredAt"], 1'750'000'000'123);
    EXPECT_EQ(json["kind"], 4);
    EXPECT_EQ(json["addresses"][1]["city"], "Lund");
    EXPECT_EQ(json["home"]["zip"], 5003);
    EXPECT_EQ(json["extra"]["free"][1], "two");
}

TEST(YYModel, RoundTripsThroughJSONText)
{
    Profile original = sampleProfile();
    std::optional<std::string> text = yy_modelToJSONString(original);
    ASSERT_TRUE(text);
    // The comma in the searched text rejects longer forms such as 0.10000000149. It also means
    // that ratio must not be the last key written.
    EXPECT_NE(text->find("\"ratio\":0.1,"), std::string::npos) << *text;

    std::shared_ptr<Profile> copy = yy_modelWithJSON<Profile>(*text);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, original.name);
    EXPECT_EQ(copy->nickname, original.nickname);
    EXPECT_EQ(copy->measuredAt, original.measuredAt);
    EXPECT_EQ(copy->serial, original.serial);
    EXPECT_EQ(copy->level, original.level);
    EXPECT_EQ(copy->weight, original.weight);
    // Exact equality holds because 0.1, read as a double and narrowed, is again the float nearest
    // to 0.1.
    EXPECT_EQ(copy->ratio, original.ratio);
    EXPECT_EQ(copy->active, original.active);
    EXPECT_EQ(copy->kind, original.kind);
    EXPECT_EQ(copy->scores, original.scores);
    ASSERT_EQ(copy->addresses.size(), 2u);
    EXPECT_EQ(copy->addresses[1].zip, 22100);
    ASSERT_TRUE(copy->home);
    EXPECT_EQ(copy->home->city, "Bergen");
    EXPECT_EQ(copy->extra, original.extra);
    EXPECT_EQ(copy->cmd, 7) << "a blacklisted property is not read";
}

// An unset optional or pointer drops its key, while an empty string or vector is still a value and
// is written as "" or [].
TEST(YYModel, NilObjectsAreWrittenAsNothing)
{
    Profile profile;
    Value json = yy_modelToJSONObject(profile);
    EXPECT_FALSE(json.contains("nickname"));
    EXPECT_FALSE(json.contains("home"));
    EXPECT_EQ(json["userName"], "");
    EXPECT_EQ(json["scores"], Value::array());
}

// One row of the table below: the input, a predicate on the resulting Profile, and the words
// printed when the predicate fails. A predicate lets each row look at a different member.
struct ConversionCase {
    const char* json;
    std::function<bool(const Profile&)> holds;
    const char* expectation;
};

TEST(YYModel, ReadsLeniently)
{
    // Some results worked out: " -12px" skips the blank, reads -12 and stops at the p; 300 is 256
    // + 44, so a byte keeps 44; 1e300 exceeds the float range and becomes infinity; in scores, "2"
    // and 2.7 both give 2, while {} and [] are dropped instead of leaving zeros.
    const ConversionCase cases[] = {
        { R"({"height":"42"})", [](const Profile& p) { return p.height == 42; }, "numeric string into int" },
        { R"({"height":" -12px"})", [](const Profile& p) { return p.height == -12; }, "leading number of a string" },
        { R"({"height":"abc"})", [](const Profile& p) { return p.height == 0; }, "non-numeric string is 0" },
        { R"({"height":1.9})", [](const Profile& p) { return p.height == 1; }, "float truncates" },
        { R"({"height":true})", [](const Profile& p) { return p.height == 1; }, "bool into int" },
        { R"({"weight":"72.5"})", [](const Profile& p) { return p.weight == 72.5; }, "numeric string into double" },
        { R"({"ratio":1e300})", [](const Profile& p) { return p.ratio == std::numeric_limits<float>::infinity(); }, "out of float range" },
        { R"({"measuredAt":"1750000000123"})", [](const Profile& p) { return p.measuredAt == 1'750'000'000'123; }, "64-bit from string" },
        { R"({"serial":18446744073709551615})", [](const Profile& p) { return p.serial == UINT64_MAX; }, "full unsigned range" },
        { R"({"level":300})", [](const Profile& p) { return p.level == 44; }, "narrow type keeps low bits" },
        { R"({"kind":"2"})", [](const Profile& p) { return p.kind == Kind::Scale; }, "enum from string" },
        { R"({"userName":12})", [](const Profile& p) { return p.name == "12"; }, "number into string" },
        { R"({"userName":2.5})", [](const Profile& p) { return p.name == "2.5"; }, "float into string" },
        { R"({"userName":true})", [](const Profile& p) { return p.name == "1"; }, "bool into string" },
        { R"({"isOpen":"true"})", [](const Profile& p) { return p.active; }, "bool from \"true\"" },
        { R"({"isOpen":"1"})", [](const Profile& p) { return p.active; }, "bool from \"1\"" },
        { R"({"isOpen":"yes"})", [](const Profile& p) { return p.active; }, "bool from \"yes\"" },
        { R"({"isOpen":2})", [](const Profile& p) { return p.active; }, "bool from a number" },
        { R"({"scores":[1,"2",2.7,{},[]]})", [](const Profile& p) { return p.scores == std::vector<int> { 1, 2, 2 }; }, "array elements convert, others dropped" },
        { R"({"addresses":[{"city":"A"},7,{"zip":"9"}]})",
            [](const Profile& p) { return p.addresses.size() == 2 && p.addresses[0].city == "A" && p.addresses[1].zip == 9; },
            "model elements from dictionaries only" },
    };
    for (const auto& conversion : cases) {
        // A new Profile for each row, so no row sees values left by the one before.
        std::shared_ptr<Profile> profile = yy_modelWithJSON<Profile>(conversion.json);
        ASSERT_TRUE(profile) << conversion.json;
        EXPECT_TRUE(conversion.holds(*profile)) << conversion.expectation << ": " << conversion.json;
    }
}

// A value of the wrong kind leaves the member as it was. Starting from the filled sample makes
// this visible, since a reset to the default would change the values checked.
TEST(YYModel, KeepsPropertiesTheJSONCannotFill)
{
    Profile profile = sampleProfile();
    // Updates the existing object and still reports success although no member changes: success
    // means the JSON was a dictionary, not that each key was usable.
    ASSERT_TRUE(yy_modelSetWithJSON(profile,
        R"({"userName":{"a":1},"height":[1],"scores":"1,2","home":5,"addresses":{},"name":"ignored","active":false})"));
    EXPECT_EQ(profile.name, "Ada");
    EXPECT_EQ(profile.height, 172);
    EXPECT_EQ(profile.scores, (std::vector<int> { 3, 1, 2 }));
    ASSERT_TRUE(profile.home);
    EXPECT_EQ(profile.home->city, "Bergen");
    EXPECT_EQ(profile.addresses.size(), 2u);
    EXPECT_TRUE(profile.active) << "only the mapped key is read";
}

// Null is not treated like a value of the wrong kind: it resets the member, so height goes from
// 172 to 0 and name from "Ada" to "".
TEST(YYModel, NullEmptiesAProperty)
{
    Profile profile = sampleProfile();
    ASSERT_TRUE(yy_modelSetWithJSON(profile, R"({"nickname":null,"home":null,"height":null,"scores":null,"userName":null})"));
    EXPECT_FALSE(profile.nickname);
    EXPECT_FALSE(profile.home);
    EXPECT_EQ(profile.height, 0);
    EXPECT_TRUE(profile.scores.empty());
    EXPECT_EQ(profile.name, "");
}

TEST(YYModel, GivesNoModelForWhatIsNotADictionary)
{
    // Covers valid JSON of other kinds, a dictionary cut short, no text, and a complete dictionary
    // with more text behind it. The last shows that the whole input has to parse, not just its
    // beginning.
    for (const char* json : { "[1,2]", "42", "null", "\"text\"", "{\"userName\":", "", "{} trailing" })
        EXPECT_FALSE(yy_modelWithJSON<Profile>(json)) << json;
    EXPECT_FALSE(yy_modelWithJSON<Profile>(Value::array()));
    EXPECT_FALSE(yy_modelWithJSON<Profile>(Data::dataWithString("[]")));
    EXPECT_FALSE(yy_modelWithJSON<Profile>(Data::dataWithString("{\"height\":\xff")));

    // A string Value is parsed as JSON text, whereas an array Value above is refused for its kind.
    auto fromText = yy_modelWithJSON<Profile>(Value("{\"height\":3}"));
    ASSERT_TRUE(fromText) << "a string value holding JSON text";
    EXPECT_EQ(fromText->height, 3);
    auto fromData = yy_modelWithJSON<Profile>(Data::dataWithString("{\"height\":4}"));
    ASSERT_TRUE(fromData);
    EXPECT_EQ(fromData->height, 4);
}

TEST(YYModel, WritesTextThatIsNotUTF8WithoutFailing)
{
    Profile profile;
    // The bytes 0xFF and 0xFE never occur in UTF-8. The test fixes that the result parses, not
    // what stands in place of those bytes.
    profile.name = std::string("bad \xff\xfe bytes");
    std::optional<std::string> text = yy_modelToJSONString(profile);
    ASSERT_TRUE(text);
    EXPECT_TRUE(parseJSON(*text));
}

// The week mask travels as a seven-character string, through both hooks.
struct Reminder {
    // Not registered as a property, so the two hooks are its only way into and out of the
    // dictionary.
    std::uint8_t repeatFlag { 0 };
    int startHour { 0 };
    int cmd { 0 };
};

void yy_modelDescribe(YYModelClass<Reminder>& model)
{
    model.property("startHour", &Reminder::startHour);
    model.property("cmd", &Reminder::cmd);
    model.modelPropertyBlacklist({ "cmd" });
    // Receives the dictionary with the properties already in it and adds to it; returning true
    // accepts the result.
    model.modelCustomTransformToDictionary([](const Reminder& reminder, Value& dictionary) {
        // Bit 0 is the leftmost character, so 0b101 gives "1010000", the reverse of how the binary
        // literal reads.
        std::string weeks(7, '0');
        for (int day = 0; day < 7; ++day) {
            if (reminder.repeatFlag & (1 << day))
                weeks[day] = '1';
        }
        dictionary["weeks"] = weeks;
        return true;
    });
    model.modelCustomTransformFromDictionary([](Reminder& reminder, const Value& dictionary) {
        // The properties are filled before this hook runs, so startHour is the value just read.
        // Returning false leaves the caller without a model.
        if (reminder.startHour > 23)
            return false;
        std::string weeks = stringValue(valueForKey(dictionary, "weeks"));
        // The loop only sets bits, so days from an earlier value would remain without this reset.
        reminder.repeatFlag = 0;
        // The limit of 8 keeps the shift inside the eight bits of repeatFlag. A shorter string
        // leaves the later days clear, and characters past the eighth are ignored.
        for (std::size_t day = 0; day < weeks.size() && day < 8; ++day) {
            if (weeks[day] == '1')
                reminder.repeatFlag |= 1 << day;
        }
        return true;
    });
}

TEST(YYModel, CustomTransformHooksRunAfterThePropertiesAndCanRefuse)
{
    Reminder reminder;
    reminder.repeatFlag = 0b101;
    reminder.startHour = 8;
    Value json = yy_modelToJSONObject(reminder);
    EXPECT_EQ(json, (Value { { "startHour", 8 }, { "weeks", "1010000" } }));

    // Characters 5 and 6 are '1', which sets bits 5 and 6: 32 + 64 = 96, or 0b1100000.
    std::shared_ptr<Reminder> read = yy_modelWithJSON<Reminder>(R"({"startHour":9,"weeks":"0000011"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->repeatFlag, 0b1100000);

    EXPECT_FALSE(yy_modelWithJSON<Reminder>(R"({"startHour":24})")) << "the from-dictionary hook refuses";
}

// A negative value has no JSON form.
struct Guarded {
    int value { 0 };
};

void yy_modelDescribe(YYModelClass<Guarded>& model)
{
    model.property("value", &Guarded::value);
    // Adds nothing to the dictionary and serves purely as a veto on writing.
    model.modelCustomTransformToDictionary([](const Guarded& guarded, Value&) { return guarded.value >= 0; });
}

struct Holder {
    std::vector<Guarded> items;
    std::shared_ptr<Guarded> one;
};

void yy_modelDescribe(YYModelClass<Holder>& model)
{
    model.property("items", &Holder::items);
    model.property("one", &Holder::one);
}

TEST(YYModel, ARefusingToDictionaryHookGivesNoJSON)
{
    EXPECT_FALSE(yy_modelToJSONString(Guarded { -1 }));
    EXPECT_EQ(yy_modelToJSONString(Guarded { 1 }), R"({"value":1})");

    // A refusal inside a container does not spread to the holder: the item -1 is left out between
    // 1 and 2, and the key "one" disappears because its object refuses.
    Holder holder { { { 1 }, { -1 }, { 2 } }, std::make_shared<Guarded>(Guarded { -5 }) };
    EXPECT_EQ(yy_modelToJSONObject(holder), (Value { { "items", { { { "value", 1 } }, { { "value", 2 } } } } }));
}

// Records: a base with subclasses, handled through base references.
struct SettingData : NSObject {
    int cmd { 1 };
    int pageIndex { 2 };
    std::string dataId;
};

void yy_modelDescribe(YYModelClass<SettingData>& model)
{
    model.property("cmd", &SettingData::cmd);
    model.property("pageIndex", &SettingData::pageIndex);
    model.property("dataId", &SettingData::dataId);
    model.modelPropertyBlacklist({ "cmd", "pageIndex" });
}

class NoDisturbData : public SettingData {
public:
    bool enable() const { return m_enable; }
    void setEnable(bool enable) { m_enable = enable; }
    bool isEnableRaise { false };

private:
    bool m_enable { false };
};

void yy_modelDescribe(YYModelClass<NoDisturbData>& model)
{
    // Brings in dataId together with the base's blacklist, so cmd and pageIndex stay out of this
    // class as well.
    model.inherit<SettingData>();
    // m_enable is private, so the property goes through the getter when written and the setter
    // when read.
    model.property("enable", &NoDisturbData::enable, &NoDisturbData::setEnable);
    model.property("isEnableRaise", &NoDisturbData::isEnableRaise);
    model.modelCustomPropertyMapper({ { "enable", "isOpen" }, { "isEnableRaise", "isRaise" } });
}

// Lists a base class's member itself rather than inheriting the base's description.
struct DialTypeData : SettingData {
    unsigned dialType { 0 };
};

// No blacklist is needed here: cmd and pageIndex are members of the object but are not registered,
// so they are not written.
void yy_modelDescribe(YYModelClass<DialTypeData>& model)
{
    model.property("dataId", &DialTypeData::dataId);
    model.property("dialType", &DialTypeData::dialType);
    model.modelCustomPropertyMapper({ { "dialType", "type" } });
}

// A class reached only through its base or by name is described before any use, as a library's
// registration function does.
void registerTestClasses()
{
    // The name is what NSClassFromString looks up; the shared() call below prepares the
    // description. Several tests call this function, so repeating it in one process has to be
    // harmless.
    ClassRegistry::registerClass<NoDisturbData>("NoDisturbData");
    YYModelClass<NoDisturbData>::shared();
}

TEST(YYModel, SubclassInheritsPropertiesAndRulesAndIsWrittenAsItsDynamicClass)
{
    registerTestClasses();
    auto setting = std::make_shared<NoDisturbData>();
    setting->setEnable(true);
    setting->dataId = "d1";
    // The static type knows nothing of isOpen and isRaise; their presence in the result shows that
    // the description was chosen by the object's dynamic type.
    const SettingData& base = *setting;
    EXPECT_EQ(yy_modelToJSONObject(base), (Value { { "dataId", "d1" }, { "isOpen", true }, { "isRaise", false } }));

    const NSObject& object = *setting;
    EXPECT_EQ(yy_modelToJSONObject(object), yy_modelToJSONObject(*setting));

    DialTypeData dial;
    dial.dataId = "d2";
    dial.dialType = 3;
    EXPECT_EQ(yy_modelToJSONObject(dial), (Value { { "dataId", "d2" }, { "type", 3 } }));
}

// Two properties under one key: the one written last stands, as in the dictionary.
struct Renamed {
    int oldName { 1 };
    int newName { 2 };
    std::optional<std::string> unset;
};

void yy_modelDescribe(YYModelClass<Renamed>& model)
{
    model.property("oldName", &Renamed::oldName);
    model.property("newName", &Renamed::newName);
    model.property("unset", &Renamed::unset);
    // Both properties land on "name", so the text writer has to emit that key once although it
    // meets two properties for it.
    model.modelCustomPropertyMapper({ { "oldName", "name" }, { "newName", "name" } });
}

// The text is written straight from the model, without the dictionary: it must be the
// dictionary's text, which stored records and the server read.
TEST(YYModel, JSONTextIsTheDictionarysText)
{
    registerTestClasses();
    // Compares the two writers on one model. A null dictionary means the model refused, and then
    // there must be no text either. ASSERT_TRUE leaves just this lambda, so later models are still
    // compared.
    auto same = [](const auto& model) {
        auto object = yy_modelToJSONObject(model);
        auto text = yy_modelToJSONString(model);
        if (object.is_null()) {
            EXPECT_FALSE(text);
            return;
        }
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, toJSONString(object));
    };
    same(sampleProfile());
    same(Profile());
    Profile odd = sampleProfile();
    // Tab and quotes need escaping, the three bytes from 0xE4 form one valid character, and the
    // lone 0xFF is not UTF-8.
    odd.name = "tab\t \"quoted\" \xe4\xbd\xa0 \xff";
    // JSON has no number for NaN or infinity, so both writers have to agree on what they put
    // instead.
    odd.weight = std::nan("");
    odd.ratio = -INFINITY;
    odd.addresses.push_back({ "\x01", -3 });
    // The keys are given as b before a, so a writer with its own idea of key order would differ
    // here.
    odd.extra = Value::parse(R"({"b":[1.5,null],"a":"\u00e9"})");
    same(odd);
    // "weeks" comes from a hook that writes into a dictionary, so the direct text path still has
    // to include what hooks add.
    same(Reminder { 0b11, 7, 1 });
    same(Guarded { -1 });
    same(Holder { { { 1 }, { -1 }, { 2 } }, std::make_shared<Guarded>(Guarded { -5 }) });
    same(Holder { {}, std::make_shared<Guarded>(Guarded { 5 }) });
    same(Renamed());
    Renamed set;
    set.unset = "four";
    same(set);
    auto setting = std::make_shared<NoDisturbData>();
    setting->setEnable(true);
    setting->dataId = "d1";
    same(static_cast<const SettingData&>(*setting));
    same(static_cast<const NSObject&>(*setting));
    same(DialTypeData());
}

TEST(YYModel, FillsAnObjectOfAClassFoundByName)
{
    registerTestClasses();
    const ClassInfo* modelClass = NSClassFromString("NoDisturbData");
    ASSERT_TRUE(modelClass);
    // The class is known only at run time, so the result arrives as an NSObject and the cast below
    // proves what was built. The 9 for cmd is ignored through the inherited blacklist, leaving the
    // default 1.
    std::shared_ptr<NSObject> object = yy_modelWithJSON(*modelClass, Value { { "isOpen", true }, { "isRaise", true }, { "cmd", 9 } });
    auto setting = std::dynamic_pointer_cast<NoDisturbData>(object);
    ASSERT_TRUE(setting);
    EXPECT_TRUE(setting->enable());
    EXPECT_TRUE(setting->isEnableRaise);
    EXPECT_EQ(setting->cmd, 1);

    EXPECT_FALSE(yy_modelWithJSON(*modelClass, Value::array()));
}

}
