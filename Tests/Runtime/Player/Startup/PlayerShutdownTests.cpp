// The ordered clean-up of every object: what must be let go before the objects are deleted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/TextRendering/ITextRendering.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Counts the clears of its layout cache; the other slots are never reached by the clean-up.
class CountingTextRendering final : public TextRendering::ITextRendering
{
public:
    TextRendering::CachedTextGenerator* GetCachedTextGenerator(const TextRendering::TextGeneratorRequest&,
                                                               TextRendering::Font&) override
    {
        return nullptr;
    }
    Vector2f CursorPosition(TextRendering::CachedTextGenerator&, const Rectf&, int) override { return {}; }
    int CharacterAtPosition(TextRendering::CachedTextGenerator&, const Rectf&, const Vector2f&) override { return -1; }
    void ClearTextGeneratorCache() override { ++clears; }
    int32_t CountFittingCharacters(TextRendering::Font&, const uint16_t*, int, int, uint32_t, float) override { return 0; }

    int clears = 0;
};

// Deleting every object cannot be undone inside the test process, so the clean-up runs in a child.
TEST(PlayerShutdown, CleaningUpAllObjectsEmptiesTheTextLayoutCache)
{
    EXPECT_EXIT(
        {
            EnsureObjectSystemStarted();
            PlayerInitializeRuntime();
            CountingTextRendering text;
            SetTextRenderingInterface(&text);
            CleanupAllObjects();
            std::fprintf(stderr, "layout cache cleared %d\n", text.clears);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "layout cache cleared 1");
}

// A persistent game object holding a component that is not (a damaged prefab given a transform on load)
// keeps it until the pass that takes the game object: the pass over the other objects leaves it
// attached, and the game object's own pass destroys both.
TEST(PlayerShutdown, AComponentStaysWithItsGameObjectUntilThePassThatTakesIt)
{
    EXPECT_EXIT(
        {
            EnsureObjectSystemStarted();
            PlayerInitializeRuntime();
            GameObject* prefab = CreateGameObjectWithComponents("DamagedPrefab", "Transform", nullptr);
            const int32_t prefabID = prefab->GetInstanceID();
            const int32_t transformID = prefab->GetComponentAt(0).GetInstanceID();
            SetPersistentFlag(*prefab, true);
            CleanupAllObjects();
            std::fprintf(stderr, "prefab %s, transform %s\n", FindLiveObject(prefabID) ? "left" : "gone",
                         FindLiveObject(transformID) ? "left" : "gone");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "prefab gone, transform gone");
}

// A component whose game object does not list it (its entry lost to damaged data) still goes, after the game
// object it names is gone.
TEST(PlayerShutdown, AComponentItsGameObjectDoesNotListGoesToo)
{
    EXPECT_EXIT(
        {
            EnsureObjectSystemStarted();
            PlayerInitializeRuntime();
            GameObject* owner = CreateGameObjectWithComponents("Owner", "Transform", nullptr);
            GameObject* other = CreateGameObjectWithComponents("Other", "Transform", nullptr);
            Orvan::Component& orphan = other->GetComponentAt(0);
            const int32_t orphanID = orphan.GetInstanceID();
            // The orphan names the owner as its game object; the owner's list does not have it.
            other->GetComponentContainerInternal().pop_back();
            ComponentAccess::SetGameObjectInternal(orphan, owner);
            CleanupAllObjects();
            std::fprintf(stderr, "orphan %s\n", FindLiveObject(orphanID) ? "left" : "gone");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "orphan gone");
}
}
