#include "Bench/Game/GameBenchHost.h"

#include <cstdlib>

#include "Game/GameImage.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/UI/UiImage.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/LineRendering/LineRendererBindings.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/Mono/Bindings/ApplicationBindings.h"
#include "Runtime/Mono/Bindings/CameraBindings.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/Bindings/MathBindings.h"
#include "Runtime/Mono/Bindings/RendererBindings.h"
#include "Runtime/Mono/Bindings/SpriteBindings.h"
#include "Runtime/Mono/Bindings/TextureBindings.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/UIBindings/UIBindings.h"
#include "Tests/Support/Objects/MiniPlayer.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::bench {

namespace {
FakeTimeManager gClock;

}  // namespace

void EnsureGameBenchHost() {
    static bool started = [] {
        // As in the player: the engine's allocators serve the labels and this thread's TempAlloc is its own stack.
        InitializeMainThreadAllocators();
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        Managed::OrvanEngine::UI::RegisterUiImages();
        Game::RegisterGameImages();
        RegisterRendererBindings();
        RegisterMaterialBindings();
        // The sprite-texture effects reach the sprite's texture.
        RegisterSpriteRendererBindings();
        RegisterSpriteBindings();
        RegisterTextureBindings();
        // Curve effects sample curves and read the frame time.
        RegisterMathBindings();
        RegisterApplicationBindings();
        // UI graphics build real meshes for real canvas renderers.
        RegisterMeshBindings();
        RegisterUIBindings();
        // The particle scripts drive real particle systems, and the link lines line renderers (their enabled flags are
        // the renderers' calls).
        RegisterParticleSystemModule();
        RegisterLineRendererBindings();
        RegisterCameraBindings();
        const char* argv[] = {"BenchGame"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        MonoManager* manager = CreateObject<MonoManager>(kMemScriptManager);
        ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
        dynamic_array<int32_t> types(kMemScriptManager);
        for (const char* name : {"OrvanEngine.dll", "OrvanEngine.CoreModule.dll", "OrvanEngine.UI.dll", "Game.dll", "OrvanEngine.UIModule.dll",
                                 "OrvanEngine.ParticleSystemModule.dll"}) {
            names.emplace_back(name, kMemScriptManager);
            types.push_back(0);
        }
        types[1] = 2;
        types[4] = 2;
        types[5] = 2;
        manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetGameClock(&gClock);
        SetGlobalManager(kDelayedCallManagerIndex, CreateObject<DelayedCallManager>());
        TagManager* tags = CreateObject<TagManager>();
        tags->RegisterTag(kFirstUserTag, "GameRoot");
        SetGlobalManager(kTagManagerIndex, tags);
        // Objects a conservative scan kept alive to the end still give their native records back.
        std::atexit(StopScriptingRuntime);
        return true;
    }();
    (void)started;
}


}  // namespace orvan::bench
