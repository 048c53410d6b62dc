// Script classes for the serializable-event tests, registered in "TestScripts.dll": listeners whose methods each
// record their call in a shared journal.
#pragma once
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Zorbel/Runtime.h"

namespace EventFixtures {

using Managed::System::String;
using zorbel::Ref;

void FillEventFixtures(zorbel::ImageBuilder& b);
// Returns the live list by reference, so a caller can read it or empty it in place.
std::vector<std::string>& Journal();

// BaseSecret is registered on this class and not repeated in Listener's table, so a lookup that
// starts at Listener has to climb to the base to find it.
class ListenerBase : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ListenerBase, Managed::OrvanEngine::MonoBehaviour)
    void BaseSecret() { Journal().push_back("base secret"); }
};

class Listener final : public ListenerBase {
    ZORBEL_CLASS(Listener, ListenerBase)
    void Plain() { Journal().push_back("plain"); }
    void WithInt(int32_t value) { Journal().push_back("int " + std::to_string(value)); }
    // std::to_string writes six decimals, so 1.5f is recorded as "float 1.500000".
    void WithFloat(float value) { Journal().push_back("float " + std::to_string(value)); }
    // A null string is recorded as "<null>", which keeps it apart from an empty one that leaves
    // just "string ".
    void WithString(Ref<String> value) { Journal().push_back("string " + (value.Object() ? value->ToUtf8() : "<null>")); }
    void WithBool(bool value) { Journal().push_back(value ? "bool true" : "bool false"); }
    void WithGameObject(Ref<Managed::OrvanEngine::GameObject> value)
    {
        Journal().push_back("object " + (value.Object() ? value->get_name()->ToUtf8() : "<null>"));
    }
    void Secret() { Journal().push_back("secret"); }
    static void Shared() { Journal().push_back("static"); }
    // The argument is ignored, so the entry shows that the call arrived but not what was passed.
    void Loose(Ref<Managed::System::Object>) { Journal().push_back("loose"); }
};

// A script with a serialized event field, as a button carries its click event.
class EventHolder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EventHolder, Managed::OrvanEngine::MonoBehaviour)
    void ctor()
    {
        // The event is made before the base constructor runs, the order of C# field initialisers,
        // so onPress is already set when MonoBehaviour::ctor executes.
        onPress = zorbel::New<Managed::OrvanEngine::Events::OrvanEvent>();
        Managed::OrvanEngine::MonoBehaviour::ctor();
    }
    Ref<Managed::OrvanEngine::Events::OrvanEvent> onPress;
};

}  // namespace EventFixtures
