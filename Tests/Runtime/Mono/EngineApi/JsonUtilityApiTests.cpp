// What the JSON utility refuses before reaching the serializer: engine objects other than scripts, abstract and
// engine-object types to make; and what it answers for no object or no text.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/JSONSerializeModule/JsonUtility.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/EngineApi/EventFixtures.h"

namespace
{
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::JsonUtility;
using Managed::System::String;
using zorbel::Ref;

// Turns a runtime class record into the managed Type object that FromJson takes, as typeof would
// in a script.
Ref<Managed::System::Type> TypeOfClass(const zorbel::Class& c)
{
    return Ref<Managed::System::Type>::FromObject(zorbel::TypeObjectOf(&c));
}

class JsonUtilityApiTest : public BindingTest
{
};

TEST_F(JsonUtilityApiTest, OnlyScriptsAmongEngineObjectsBecomeText)
{
    // A null object gives an empty string, neither null nor an exception.
    EXPECT_EQ(JsonUtility::ToJson(nullptr)->ToUtf8(), "");
    Ref<GameObject> gameObject = zorbel::New<GameObject>(String::FromUtf8("Plain"));
    Track(gameObject);
    EXPECT_EQ(Raised([&] { JsonUtility::ToJson(gameObject); }),
        "ArgumentException: JsonUtility.ToJson does not support engine objects other than script components and scriptable objects.");
    // rfind from position 0 can match only at the start, so this checks the kind of exception and
    // leaves its text open.
    EXPECT_EQ(Raised([&] { JsonUtility::ToJson(Ref<Managed::System::Object>(gameObject->get_transform())); }).rfind("ArgumentException", 0), 0u);
    // Listener is a script component with no registered fields, so it passes the check and yields
    // an empty JSON object.
    Ref<EventFixtures::Listener> script = gameObject->AddComponent<EventFixtures::Listener>();
    EXPECT_EQ(JsonUtility::ToJson(script)->ToUtf8(), "{}");
}

TEST_F(JsonUtilityApiTest, NoTextGivesNullAndUnmakeableTypesAreRefusedFirst)
{
    // Missing text is answered before the type is examined: the type is null here too, and still
    // nothing is raised.
    EXPECT_EQ(JsonUtility::FromJson(String::FromUtf8(""), nullptr).Object(), nullptr);
    EXPECT_EQ(JsonUtility::FromJson(nullptr, nullptr).Object(), nullptr);
    // Once there is text, a null type is an error, and the message names the parameter.
    EXPECT_EQ(Raised([] { JsonUtility::FromJson(String::FromUtf8("{}"), nullptr); }), "ArgumentNullException: Value cannot be null.(type)");
    // The comparison is exact, including the full stop that stands inside the closing quote of the
    // message.
    EXPECT_EQ(Raised([] { JsonUtility::FromJson(String::FromUtf8("{}"), TypeOfClass(GameObject::StaticClass())); }),
        "ArgumentException: Cannot deserialize JSON to new instances of type 'GameObject.'");
    EXPECT_EQ(Raised([] {
        JsonUtility::FromJson(String::FromUtf8("{}"), TypeOfClass(Managed::OrvanEngine::Events::OrvanEventBase::StaticClass()));
    }),
        "ArgumentException: Cannot deserialize JSON to new instances of type 'OrvanEventBase.'");
}
}  // namespace
