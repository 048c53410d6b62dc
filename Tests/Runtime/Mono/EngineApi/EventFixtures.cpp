/*
 * Builds the class tables for three script classes in ScriptsImage and holds the one string list
 * their methods append to. FillEventFixtures adds the classes to an image builder, with the base
 * listener ahead of the one that derives from it. Listener calls then show up through Journal in
 * the order they ran.
 */
#include "Tests/Runtime/Mono/EngineApi/EventFixtures.h"

#include "Tests/Runtime/Mono/TestScripts.h"

namespace EventFixtures {

// The list is created on the first call and kept until the process ends, so entries carry over
// between tests until a caller clears them.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

using TestScripts::ScriptsImage;

ZORBEL_CLASS_BEGIN(ListenerBase, "Tests", "EventListenerBase", ScriptsImage)
    ZORBEL_METHOD(BaseSecret, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Listener, "Tests", "EventListener", ScriptsImage)
    ZORBEL_METHOD(Plain, zorbel::kPublic)
    ZORBEL_METHOD(WithInt, zorbel::kPublic)
    ZORBEL_METHOD(WithFloat, zorbel::kPublic)
    ZORBEL_METHOD(WithString, zorbel::kPublic)
    ZORBEL_METHOD(WithBool, zorbel::kPublic)
    ZORBEL_METHOD(WithGameObject, zorbel::kPublic)
    ZORBEL_METHOD(Secret, zorbel::kPrivate)
    ZORBEL_METHOD(Shared, zorbel::kPublic)
    ZORBEL_METHOD(Loose, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EventHolder, "Tests", "EventHolder", ScriptsImage)
    ZORBEL_FIELD(onPress, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillEventFixtures(zorbel::ImageBuilder& b)
{
    b.Add<EventHolder>();
    b.Add<ListenerBase>();
    b.Add<Listener>();
}

}  // namespace EventFixtures
