// A singleton's Instance looks its component up under the game root on every access: with the component on the
// root itself and on a descendant five levels down, each against reading a kept pointer.
#include <benchmark/benchmark.h>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/UI/UiImage.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Support/Objects/MiniPlayer.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace {

using Game::GameSettings;
using zorbel::Ref;

// A root tagged as the game root with a chain of children; the settings component at the given depth.
struct Hierarchy {
    // With depth 0 the loop is skipped and the settings land on the root. With depth 5 the chain
    // is Root and five Levels, and the settings sit on the fifth. Needs a started bench host,
    // which registers the tag used here.
    explicit Hierarchy(int depth) {
        root = zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Root"));
        auto* native = static_cast<GameObject*>(GetCachedPtr(root.Object()));
        native->SetTag(static_cast<uint16_t>(kFirstUserTag));
        // Comes after SetTag, so the object's list node is brought up to date with the new tag.
        native->UpdateActiveListNode();
        Ref<Managed::OrvanEngine::GameObject> holder = root;
        for (int i = 0; i < depth; ++i) {
            Ref<Managed::OrvanEngine::GameObject> child =
                zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Level"));
            // Each child hangs under the previous holder and then becomes the holder, which gives
            // a chain and not a row of siblings.
            child->get_transform()->SetParent(holder->get_transform());
            holder = child;
        }
        settings = holder->AddComponent<GameSettings>();
        // Drops a root remembered from an earlier Hierarchy, which that one's destructor has
        // destroyed, so the next access has to find this one.
        Game::GameRoot::root = nullptr;
    }
    ~Hierarchy() { DestroyObjectImmediately(GetCachedPtr(root.Object())); }

    Ref<Managed::OrvanEngine::GameObject> root;
    Ref<GameSettings> settings;
};

// Times get_Instance against a plain pointer to the same component. Both sides read variantA and
// fold it into seen, so what differs between them is the lookup.
void RunInstance(benchmark::State& state, int depth) {
    orvan::bench::EnsureGameBenchHost();
    Hierarchy hierarchy(depth);
    // A raw pointer, good only while hierarchy is in scope and holds the component.
    GameSettings* kept = hierarchy.settings.Get();
    bool seen = false;
    orvan::bench::RunAgainstBaseline(state, 64, [&] { seen ^= GameSettings::get_Instance()->variantA; },
        [&] {
            // Makes the compiler treat the pointer as used on each call, so the baseline's read is
            // not moved out of the loop.
            benchmark::DoNotOptimize(kept);
            seen ^= kept->variantA;
        });
    benchmark::DoNotOptimize(seen);
    // Compares identity and not values: a GameSettings left over from another hierarchy could hold
    // the same variantA and go unnoticed. It runs after the timing and adds nothing to it.
    if (GameSettings::get_Instance().Get() != kept)
        state.SkipWithError("the lookup found another component");
}

void BM_InstanceOnTheRootVsAKeptPointer(benchmark::State& state) { RunInstance(state, 0); }
void BM_InstanceFiveLevelsDownVsAKeptPointer(benchmark::State& state) { RunInstance(state, 5); }

BENCHMARK(BM_InstanceOnTheRootVsAKeptPointer);
BENCHMARK(BM_InstanceFiveLevelsDownVsAKeptPointer);

}  // namespace
