/*
 * Checks that managed objects turn into JSON text and back as expected, down to exact output,
 * error messages and which objects are kept or replaced. The helpers ToJson, FromJson and
 * Overwrite wrap the native entry points, and both reading helpers go through FromJsonError, which
 * turns a stored exception into comparable text. The fixture starts the JSON module and then the
 * scripting manager for each test, so the helpers belong inside its tests. Later tests use the
 * internal calls and the managed JsonUtility API, where failures arrive as thrown exceptions, and
 * then the kind tables and the reader directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/JsonKindTables.h"
#include "Runtime/JSONSerialize/JsonReadTransfer.h"
#include "Runtime/JSONSerialize/JsonUtility.h"
#include "Managed/Engine/JSONSerializeModule/JsonUtility.h"
#include "Runtime/Scripting/Serialization/TransferCommandListBuilder.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Tests/Runtime/JSONSerialize/JsonFixtures.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using namespace JsonFixtures;
using SerializationFixtures::BufferHost;
using SerializationFixtures::Entry;
using SerializationFixtures::Everything;
using SerializationFixtures::IntArrayHost;
using SerializationFixtures::Recorder;

template<class T>
T* New()
{
    return static_cast<T*>(NewScriptingObjectAndConstruct(&T::StaticClass()));
}

std::string ToJson(ScriptingObjectRef object, bool pretty = false)
{
    const core::string text = JsonUtilityToJson(object, pretty);
    return std::string(text.c_str(), text.size());
}

// The message of the exception FromJson stored, or "" when it stored none.
std::string FromJsonError(const std::string& json, ScriptingObjectRef overwrite, ScriptingClassPtr klass,
    ScriptingObjectRef* result = nullptr)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef object = JsonUtilityFromJson(core::string(json.c_str(), kMemTempAlloc), overwrite, klass, exception);
    // Handed out before the exception check, so a caller can also see what came back from a failed
    // read.
    if (result != nullptr)
        *result = object;
    if (exception == nullptr)
        return "";
    auto* managed = static_cast<Managed::System::Exception*>(exception);
    return std::string(zorbel::ClassName(zorbel::ObjectClass(managed))) + ": " + managed->_message->ToUtf8();
}

// Passes a class and no target, so the read has to make the instance. A failure is only recorded
// by EXPECT_EQ and the test runs on, which is why callers check the pointer before using it.
template<class T>
T* FromJson(const std::string& json)
{
    ScriptingObjectRef result = nullptr;
    EXPECT_EQ(FromJsonError(json, nullptr, &T::StaticClass(), &result), "");
    return static_cast<T*>(result);
}

// Passes a target and no class: the type to read must come from the object itself.
template<class T>
void Overwrite(T* object, const std::string& json)
{
    EXPECT_EQ(FromJsonError(json, object, nullptr), "");
}

// The module is started before the scripting manager loads, so the JSON kinds join its tables.
struct StartedJsonModule
{
    StartedJsonModule() { JsonSerializeModuleInitialize(); }
    ~StartedJsonModule() { JsonSerializeModuleCleanup(); }
};

class JsonUtilityTests : public testing::Test
{
protected:
    // Members are constructed in declaration order and destroyed in reverse, so this one must stay
    // above m_Manager. Swapped, the manager would load before the JSON kinds are there, and the
    // module would be cleaned up while the manager still runs.
    StartedJsonModule m_Module;
    ScopedMonoManager m_Manager;

    // Leaves the field other alone, so the 9 that the tests expect there shows that the
    // constructor ran.
    static Sample* MakeSample()
    {
        Sample* s = New<Sample>();
        s->a = 1;
        s->b = String::FromUtf8("x");
        s->v = {1, 2};
        s->c = Array<int32_t>::New(2);
        s->c->Data()[0] = 1;
        s->c->Data()[1] = 2;
        return s;
    }
};

TEST_F(JsonUtilityTests, WritesFieldsInOrderCompactOrPretty)
{
    Sample* sample = MakeSample();
    EXPECT_EQ(ToJson(sample), "{\"a\":1,\"b\":\"x\",\"v\":{\"x\":1.0,\"y\":2.0},\"c\":[1,2],\"other\":9}");
    EXPECT_EQ(ToJson(sample, true),
        "{\n    \"a\": 1,\n    \"b\": \"x\",\n    \"v\": {\n        \"x\": 1.0,\n        \"y\": 2.0\n    },\n"
        "    \"c\": [\n        1,\n        2\n    ],\n    \"other\": 9\n}");
    // Writing the same object twice must give the same text, so nothing the first call leaves
    // behind may leak into the second.
    EXPECT_EQ(ToJson(sample), ToJson(sample));
    // The native call answers null with empty text; the internal call tested further down raises
    // instead.
    EXPECT_EQ(ToJson(nullptr), "");
}

TEST_F(JsonUtilityTests, FromJsonMakesAConstructedInstanceOrOverwritesInPlace)
{
    Sample* made = FromJson<Sample>("{\"a\":5}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->a, 5);
    // The JSON has no member for other, so 9 can only come from the constructor, while the string
    // and the array stay null because absent members are not filled in.
    EXPECT_EQ(made->other, 9);
    EXPECT_EQ(made->b.Object(), nullptr);
    EXPECT_EQ(made->c.Object(), nullptr);

    Sample* existing = MakeSample();
    ScriptingObjectRef result = nullptr;
    // The unknown member is skipped without an error, and the fields that the text does not
    // mention keep their old values.
    EXPECT_EQ(FromJsonError("{\"a\":5,\"unknown\":[1]}", existing, nullptr, &result), "");
    EXPECT_EQ(result, existing);
    EXPECT_EQ(existing->a, 5);
    EXPECT_EQ(existing->b->ToUtf8(), "x");
    EXPECT_EQ(existing->c->Length(), 2);
}

TEST_F(JsonUtilityTests, AFieldIsAlsoReadUnderItsFormerNamesAndItsCurrentNameWins)
{
    // The current name wins wherever it stands: 5 beats the 3 before it in the third case and the
    // 4 after it in the fourth. Only between two former names does the order in the text decide.
    const struct
    {
        const char* json;
        int32_t current;
        int32_t other;
        const char* label;
    } cases[] = {
        {"{\"previous\":3}", 3, 0, ""},
        {"{\"older\":4,\"caption\":\"old\"}", 4, 0, "old"},
        {"{\"previous\":3,\"current\":5,\"caption\":\"old\",\"label\":\"new\"}", 5, 0, "new"},
        {"{\"current\":5,\"older\":4}", 5, 0, ""},
        {"{\"older\":4,\"previous\":3}", 4, 0, ""},     // two former names: the first in the object
        {"{\"other\":2,\"previous\":6}", 6, 2, ""},
        {"{\"otherPrevious\":7,\"caption\":8}", 0, 0, "8"},  // not a former name; a number read as text
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        Renamed* read = FromJson<Renamed>(c.json);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->current, c.current);
        EXPECT_EQ(read->other, c.other);
        // A null label and an empty one both compare as "", so the cases do not tell them apart.
        EXPECT_EQ(read->label ? read->label->ToUtf8() : std::string(), c.label);
    }
}

TEST_F(JsonUtilityTests, WrongTextRaisesArgumentExceptionAndTouchesNothing)
{
    // The first text is valid JSON and fails only because its root is an array; the others fail in
    // the parser.
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {"[1]", "ArgumentException: JSON must represent an object type."},
        {"{\"a\":}", "ArgumentException: JSON parse error: Invalid value."},
        {"", "ArgumentException: JSON parse error: The document is empty."},
        {"{\"a\":1}}", "ArgumentException: JSON parse error: The document root must not follow by other values."},
    };
    for (const auto& c : cases)
    {
        Sample* sample = MakeSample();
        // Starts as a non-null pointer, so the null check below proves that the failed call really
        // returned null.
        ScriptingObjectRef result = sample;
        EXPECT_EQ(FromJsonError(c.json, sample, nullptr, &result), c.error);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(sample->a, 1);
        // Creating must fail with the same message as overwriting, and without handing out a
        // half-made instance.
        EXPECT_EQ(FromJsonError(c.json, nullptr, &Sample::StaticClass(), &result), c.error);
        EXPECT_EQ(result, nullptr);
    }
}

TEST_F(JsonUtilityTests, InternalCallsRaiseManagedExceptions)
{
    // Stays empty when nothing is thrown, so the comparison after the try block also fails for a
    // missing exception.
    std::string raised;
    try
    {
        JsonUtility_ToJsonInternal(nullptr, false);
    }
    catch (const zorbel::ManagedException& e)
    {
        auto* exception = static_cast<Managed::System::Exception*>(e.Get());
        raised = zorbel::ClassName(zorbel::ObjectClass(exception));
    }
    EXPECT_EQ(raised, "ArgumentNullException");

    raised.clear();
    try
    {
        JsonUtility_FromJsonInternal(String::FromUtf8("[1]").Get(), MakeSample(), nullptr);
    }
    catch (const zorbel::ManagedException& e)
    {
        raised = static_cast<Managed::System::Exception*>(e.Get())->_message->ToUtf8();
    }
    EXPECT_EQ(raised, "JSON must represent an object type.");

    ScriptingStringPtr text = JsonUtility_ToJsonInternal(MakeSample(), false);
    // Compares two separately made but equal samples, so the text may depend on field values only,
    // not on the object.
    EXPECT_EQ(ManagedStringToUtf8(text).c_str(), ToJson(MakeSample()));
}

TEST_F(JsonUtilityTests, EveryValueKindRoundTrips)
{
    Kinds* k = New<Kinds>();
    k->flag = true;
    k->small = 200;
    k->number = -7;
    k->big = -9000000000LL;
    // Above the signed 64-bit maximum of 9223372036854775807, so it survives only if it is written
    // and read as unsigned.
    k->wide = 18000000000000000000ULL;
    // The float is widened to double before it is printed, which exposes its rounding as
    // 0.10000000149011612. The double 0.1 below prints as plain 0.1.
    k->single = 0.1f;
    k->precise = 0.1;
    k->letter = u'A';
    k->name = String::FromUtf8("caf\xc3\xa9");
    k->position = {1, 2, 3};
    k->rect = {1, 2, 3, 4};
    k->mask.m_Mask = 5;
    k->tint = {1, 2, 3, 4};
    k->transform = {};
    k->transform.m01 = 5;
    k->bounds = {{1, 2, 3}, {4, 5, 6}};
    k->flags = Array<bool>::New(2);
    k->flags->Data()[0] = true;
    // Only the first element is set. The null second one is written as "", which is why the
    // expected text ends in ["p",""].
    k->names = Array<Ref<String>>::New(2);
    k->names->Data()[0] = String::FromUtf8("p");

    const std::string text = ToJson(k);
    // Some members are stored under other names than the fields: m01 appears as e01, m_Mask as
    // m_Bits, and the second triple of bounds as m_Extent. The rect and mask also carry a
    // serializedVersion.
    for (const char* part : {"\"flag\":true", "\"small\":200", "\"wide\":18000000000000000000", "\"single\":0.10000000149011612",
             "\"precise\":0.1", "\"letter\":65", "\"rect\":{\"serializedVersion\":\"2\",\"x\":1.0",
             "\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":5}", "\"tint\":{\"r\":1,\"g\":2,\"b\":3,\"a\":4}",
             "\"e01\":5.0", "\"m_Extent\":{\"x\":4.0", "\"flags\":[true,false]", "\"names\":[\"p\",\"\"]"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;

    Kinds* back = FromJson<Kinds>(text);
    ASSERT_NE(back, nullptr);
    // Comparing the text covers all written fields at once. The direct checks after it catch a
    // value that reading and writing would distort in the same way.
    EXPECT_EQ(ToJson(back), text);
    EXPECT_EQ(back->big, k->big);
    EXPECT_EQ(back->wide, k->wide);
    EXPECT_EQ(back->transform.m01, 5.0f);
    EXPECT_EQ(back->name->ToUtf8(), "caf\xc3\xa9");
}

TEST_F(JsonUtilityTests, MembersOfAnotherKindConvertOrKeepTheField)
{
    Kinds* k = New<Kinds>();
    k->big = 44;
    k->number = 3;
    k->position = {7, 8, 9};
    k->rect = {1, 2, 3, 4};
    // Feeds the fields values of the wrong kind. The result depends on the field: some convert,
    // some fall back to zero and some keep what they had, so the starting values are chosen to
    // tell these apart.
    Overwrite(k, "{\"flag\":\"TRUE\",\"small\":true,\"big\":null,\"number\":null,\"name\":null,\"position\":{\"x\":1},"
                 "\"rect\":[1,2,3,4],\"mask\":{\"m_Bits\":32},\"single\":NaN,\"precise\":-Infinity}");
    EXPECT_TRUE(k->flag);
    // A JSON true does not become 1 in a numeric field; it reads as 0.
    EXPECT_EQ(k->small, 0);
    // Null is not handled alike for all integers: this field keeps its 44, while number goes from
    // 3 to 0.
    EXPECT_EQ(k->big, 44);
    EXPECT_EQ(k->number, 0);
    EXPECT_EQ(k->name->ToUtf8(), "");
    EXPECT_EQ(k->position.x, 1.0f);
    // A partial object merges into the struct, so only x changes and y keeps its 8.
    EXPECT_EQ(k->position.y, 8.0f);
    EXPECT_EQ(k->rect.m_Width, 3.0f);
    // Without a serializedVersion the 32 (0x20) gets its upper 16 bits set and becomes 0xFFFF0020.
    // With version 2, as in the second overwrite below, the same 32 is stored unchanged.
    EXPECT_EQ(static_cast<uint32_t>(k->mask.m_Mask), 0xFFFF0020u);
    // NaN never equals itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(k->single));
    EXPECT_EQ(ToJson(k).find("\"single\":NaN,\"precise\":-Infinity") != std::string::npos, true);

    Overwrite(k, "{\"mask\":{\"serializedVersion\":2,\"m_Bits\":32}}");
    EXPECT_EQ(k->mask.m_Mask, 32);
}

TEST_F(JsonUtilityTests, CallbacksAndArraysOfNestedObjects)
{
    Recorder* recorder = New<Recorder>();
    Overwrite(recorder, "{}");
    // The after callback runs once per read, even when the object has no members at all.
    EXPECT_EQ(recorder->afterCalls, 1);

    Overwrite(recorder, "{\"number\":3,\"entries\":[{\"label\":\"q\",\"position\":{\"z\":2}},{}]}");
    EXPECT_EQ(recorder->afterCalls, 2);
    // The callback saw the new number, so it must run after the fields are filled.
    EXPECT_EQ(recorder->numberSeenAfter, 3);
    EXPECT_EQ(recorder->beforeCalls, 0);
    ASSERT_EQ(recorder->entries->Length(), 2);
    EXPECT_EQ(recorder->entries->Data()[0]->label->ToUtf8(), "q");
    EXPECT_EQ(recorder->entries->Data()[0]->position.z, 2.0f);
    // An empty object still makes an element; it does not leave a null in the array.
    EXPECT_NE(recorder->entries->Data()[1].Object(), nullptr);

    auto* entries = recorder->entries.Object();
    orvan::test::LogCapture log;
    // A number where an array of objects belongs is logged rather than raised, and the field keeps
    // the same array object.
    Overwrite(recorder, "{\"entries\":5}");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unexpected node type."});
    EXPECT_EQ(recorder->entries.Object(), entries);

    const std::string text = ToJson(recorder);
    // Writing, unlike reading, triggers the before callback.
    EXPECT_EQ(recorder->beforeCalls, 1);
    EXPECT_EQ(text, "{\"number\":3,\"entries\":[{\"label\":\"q\",\"position\":{\"x\":0.0,\"y\":0.0,\"z\":2.0}},"
                    "{\"label\":\"\",\"position\":{\"x\":0.0,\"y\":0.0,\"z\":0.0}}]}");
    Overwrite(recorder, "{\"entries\":null}");
    // Null empties the array, whereas the wrong node type above left it as it was.
    EXPECT_EQ(recorder->entries->Length(), 0);
}

TEST_F(JsonUtilityTests, ArraysKeepTheirObjectWhenTheLengthMatches)
{
    IntArrayHost* host = New<IntArrayHost>();
    host->values = Array<int32_t>::New(3);
    // Kept only to compare identity after the overwrites.
    auto* same = host->values.Object();
    Overwrite(host, "{\"values\":[1,\"2\",true]}");
    EXPECT_EQ(host->values.Object(), same);
    // The text "2" converts to 2, but true gives 0. Three values fit the existing array of three,
    // so that array is filled in place.
    EXPECT_EQ(std::vector<int32_t>(host->values->Data(), host->values->Data() + 3), (std::vector<int32_t>{1, 2, 0}));
    Overwrite(host, "{\"values\":[1,2,3,4],\"list\":[5,6]}");
    // Four values no longer match the length of three, so a new array replaces the old one.
    EXPECT_NE(host->values.Object(), same);
    EXPECT_EQ(host->values->Length(), 4);
    EXPECT_EQ(host->list->get_Count(), 2);
    EXPECT_EQ(ToJson(host), "{\"values\":[1,2,3,4],\"list\":[5,6]}");

    orvan::test::LogCapture log;
    Overwrite(host, "{\"values\":7}");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unexpected node type."});
    // An int array is emptied by a wrong node type, unlike the array of nested objects in the
    // Recorder test, which keeps its contents. Both log the same message.
    EXPECT_EQ(host->values->Length(), 0);
    Overwrite(host, "{\"list\":null}");
    EXPECT_EQ(host->list->get_Count(), 0);
}

TEST_F(JsonUtilityTests, FixedBuffersTakeWhatFits)
{
    BufferHost* host = New<BufferHost>();
    // The field is the first element of the inline buffer, so its address serves as the start of
    // all four ints.
    int32_t* values = &host->buffer.values.FixedElementField;
    for (int i = 0; i < 4; ++i)
        values[i] = 10 + i;
    Overwrite(host, "{\"buffer\":{\"values\":[9,8]}}");
    // Two values replace the first two slots, and 12 and 13 remain from the setup loop.
    EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{9, 8, 12, 13}));
    Overwrite(host, "{\"buffer\":{\"values\":[1,2,3,4,5]}}");
    // The fifth value is dropped, since a fixed buffer cannot grow.
    EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(ToJson(host), "{\"buffer\":{\"values\":[1,2,3,4]}}");
}

TEST_F(JsonUtilityTests, NullReferencesAndNullNestedObjects)
{
    Everything* e = New<Everything>();
    const std::string text = ToJson(e);
    EXPECT_NE(text.find("\"target\":{\"m_FileID\":0,\"m_PathID\":0}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"entry\":{\"label\":\"\""), std::string::npos) << text;
    // The entry was never assigned here, yet it is written with an empty label and the field holds
    // an object afterwards.
    EXPECT_NE(e->entry.Object(), nullptr);
    EXPECT_NE(text.find("\"shorts\":[]"), std::string::npos) << text;

    Everything* back = FromJson<Everything>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ToJson(back), text);
}
}  // namespace

namespace
{
using Managed::OrvanEngine::JsonUtility;

TEST_F(JsonUtilityTests, ManagedApiGoesThroughTheInternalCalls)
{
    Ref<Sample> sample(MakeSample());
    Ref<String> text = JsonUtility::ToJson(sample);
    EXPECT_EQ(text->ToUtf8(), ToJson(sample.Get()));
    // The managed method turns null into empty text and does not pass on the ArgumentNullException
    // of the internal call.
    EXPECT_EQ(JsonUtility::ToJson(nullptr)->ToUtf8(), "");

    Ref<Sample> back = JsonUtility::FromJson<Sample>(String::FromUtf8("{\"a\":4,\"c\":[7]}"));
    ASSERT_NE(back.Object(), nullptr);
    EXPECT_EQ(back->a, 4);
    EXPECT_EQ(back->other, 9);
    EXPECT_EQ(back->c->Data()[0], 7);
    // Empty text gives null here and raises nothing, even with a null type, while the native read
    // reports an empty document.
    EXPECT_EQ(JsonUtility::FromJson(String::FromUtf8(""), Ref<Managed::System::Type>()).Object(), nullptr);

    JsonUtility::FromJsonOverwrite(String::FromUtf8("{\"a\":6}"), sample);
    EXPECT_EQ(sample->a, 6);
    EXPECT_EQ(sample->b->ToUtf8(), "x");

    std::string raised;
    try
    {
        JsonUtility::FromJsonOverwrite(String::FromUtf8("{\"a\":1,}"), sample);
    }
    catch (const zorbel::ManagedException& e)
    {
        raised = static_cast<Managed::System::Exception*>(e.Get())->_message->ToUtf8();
    }
    EXPECT_EQ(raised, "JSON parse error: Missing a name for object member.");
    // The member "a":1 comes before the faulty comma, yet the field still holds 6: a text that
    // fails to parse must not be applied in part.
    EXPECT_EQ(sample->a, 6);
}

TEST_F(JsonUtilityTests, ModuleAddsTheJsonKindsAndCachedLists)
{
    EXPECT_EQ(GetTransferKindTable({kTransferKindJsonRead, 0})->Entries.size(), 32u);
    EXPECT_EQ(GetTransferKindTable({kTransferKindJsonWrite, 0})->Entries.size(), 32u);
    uint8_t reported = 0;
    TransferCommandListCache* cache = CreateTransferCommandListCache(&Sample::StaticClass(), reported);
    ASSERT_NE(cache, nullptr);
    std::vector<int> kinds;
    for (int32_t i = 0; i < cache->count; ++i)
        kinds.push_back(cache->slots[i].key.kind);
    // The order counts as well as the set, because the list holds the commands slot by slot.
    EXPECT_EQ(kinds, (std::vector<int>{1, 3, 6, 7, 5, 9, 8}));
    DestroyTransferCommandListCache(cache);
}
}  // namespace

namespace
{
TEST_F(JsonUtilityTests, CallbackOptionSilencesAfterDeserialize)
{
    Recorder* recorder = New<Recorder>();
    std::string text = "{\"number\":4}";
    // The reader gets a pointer into text, so the string is a mutable local declared before it and
    // outlives it.
    JsonReadTransfer reader(text.data(), kJsonNoSerializationCallbacks, true);
    TransferManagedObjectJsonRead(reader, recorder, &Recorder::StaticClass(), nullptr);
    EXPECT_EQ(recorder->number, 4);
    EXPECT_EQ(recorder->afterCalls, 0);
    // One level is left when the read returns; a higher count would mean that a nested level was
    // not popped.
    EXPECT_EQ(reader.LevelStack.size(), 1u);
}
}  // namespace
