// The engine modules of this build with their required-component pairs. Only the pairs whose two
// classes this build registers are listed; the modules' other pairs name classes it leaves out.
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"

#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
// The module that lives with the job system: always present, no pairs.
const EngineModuleDescriptor kJobsModule = {"Jobs", nullptr, 0};

// Chains are not followed: FlareLayer's pair yields Camera, but not the Transform that Camera
// itself requires.
const RequiredComponentPair kCorePairs[] = {
    {"Camera", "Transform"}, {"GUIElement", "Transform"}, {"TrailRenderer", "Transform"}, {"LineRenderer", "Transform"},
    {"Renderer", "Transform"}, {"Light", "Transform"}, {"MeshFilter", "Transform"}, {"MeshRenderer", "Transform"},
    {"SpriteRenderer", "Transform"}, {"FlareLayer", "Camera"}, {"GUILayer", "Camera"},
};
const RequiredComponentPair kAudioPairs[] = {{"AudioListener", "Transform"}, {"AudioSource", "Transform"}};
const RequiredComponentPair kParticleSystemPairs[] = {{"ParticleSystem", "Transform"}, {"ParticleSystemRenderer", "Transform"}};
const RequiredComponentPair kPhysicsPairs[] = {
    {"Rigidbody", "Transform"}, {"Collider", "Transform"}, {"SphereCollider", "Transform"}, {"Joint", "Rigidbody"},
    {"SpringJoint", "Rigidbody"},
};
// The order matters within a class, because a query returns its entries in the order they were
// listed.
const RequiredComponentPair kPhysics2DPairs[] = {
    {"Rigidbody2D", "Transform"}, {"Collider2D", "Transform"}, {"CircleCollider2D", "Transform"}, {"BoxCollider2D", "Transform"},
    {"PolygonCollider2D", "Transform"}, {"Joint2D", "Transform"}, {"AnchoredJoint2D", "Transform"}, {"SpringJoint2D", "Transform"},
    {"HingeJoint2D", "Transform"}, {"Joint2D", "Rigidbody2D"}, {"AnchoredJoint2D", "Rigidbody2D"}, {"SpringJoint2D", "Rigidbody2D"},
    {"HingeJoint2D", "Rigidbody2D"},
};
const RequiredComponentPair kSpriteMaskPairs[] = {{"SpriteMask", "Transform"}};
const RequiredComponentPair kTextRenderingPairs[] = {{"GUIText", "Transform"}, {"TextMesh", "Transform"}, {"TextMesh", "MeshRenderer"}};
const RequiredComponentPair kUIPairs[] = {{"Canvas", "RectTransform"}};

// The count is deduced from the array, so it cannot drift from the list: kAudioPairs gives 2.
template<size_t N>
constexpr EngineModuleDescriptor Module(const char* name, const RequiredComponentPair (&pairs)[N])
{
    return {name, pairs, N};
}
// For modules without pairs; a count of 0 means the null pointer is never read.
constexpr EngineModuleDescriptor Module(const char* name)
{
    return {name, nullptr, 0};
}

// The order must match EngineModuleIndex, because descriptors and callbacks are both looked up by
// that index. A forgotten entry at the end would still compile and leave a null name.
const EngineModuleDescriptor kModules[kEngineModuleCount] = {
    Module("Core", kCorePairs),
    Module("Animation"),
    Module("Audio", kAudioPairs),
    Module("ParticleSystem", kParticleSystemPairs),
    Module("Physics", kPhysicsPairs),
    Module("Physics2D", kPhysics2DPairs),
    Module("SpriteMask", kSpriteMaskPairs),
    Module("TextRendering", kTextRenderingPairs),
    Module("UI", kUIPairs),
    Module("OrvanConnect"),
    Module("IMGUI"),
    Module("ImageConversion"),
    Module("JSONSerialize"),
    Module("OrvanWebRequest"),
    Module("Input"),
    Module("GameCenter"),
    Module("TLS"),
    Module("PerformanceReporting"),
    Module("OrvanAnalytics"),
};

struct ModuleState
{
    EngineModuleHooks hooks;
    bool initialized;
};
// Zero-initialised, so a module begins uninitialised with null hooks, and one that never gets
// hooks still tracks its state.
ModuleState gModuleStates[kEngineModuleCount] = {};

// The callbacks carry the module's index as user data.
EngineModuleIndex IndexOf(const void* userData)
{
    // The pointer is a number in disguise and must not be dereferenced: kEngineModule_Physics
    // travels as 4.
    return static_cast<EngineModuleIndex>(reinterpret_cast<intptr_t>(userData));
}

void InitializeModule(const void* userData)
{
    ModuleState& state = gModuleStates[IndexOf(userData)];
    if (state.initialized)
        return;
    // Raised before start runs, so a nested initialise call does nothing and
    // IsEngineModuleInitialized already answers true inside the hook.
    state.initialized = true;
    if (state.hooks.start != nullptr)
        state.hooks.start();
}

void CleanupModule(const void* userData)
{
    ModuleState& state = gModuleStates[IndexOf(userData)];
    if (!state.initialized)
        return;
    // Lowered before stop runs, so the hook cannot be entered twice. A later initialise callback
    // may start the module again.
    state.initialized = false;
    if (state.hooks.stop != nullptr)
        state.hooks.stop();
}
}

void EnsureEngineModulesRegistered()
{
    EngineModuleRegistry& registry = GetEngineModuleRegistry();
    if (registry.registered)
        return;
    // This module has no EngineModuleIndex and hence no ModuleState, so it gets empty callbacks
    // and no user data. Registering it first puts it ahead of the indexed modules in both callback
    // lists.
    RegisterEngineModule(kJobsModule, [](const void*) {}, [](const void*) {}, nullptr);
    RegisterEngineModules();
    RunRuntimeInitCallbacks();
    registry.registered = true;
}

void RegisterEngineModules()
{
    for (int i = 0; i < kEngineModuleCount; ++i)
        RegisterEngineModule(kModules[i], &InitializeModule, &CleanupModule, reinterpret_cast<const void*>(static_cast<intptr_t>(i)));
}

void SetEngineModuleHooks(EngineModuleIndex module, const EngineModuleHooks& hooks)
{
    // Only stores the hooks. To have start called, set them before the module's initialise
    // callback runs; once the module is initialised, a new start waits until after a clean-up.
    gModuleStates[module].hooks = hooks;
}

const EngineModuleDescriptor& GetEngineModuleDescriptor(EngineModuleIndex module)
{
    // The index must be below kEngineModuleCount, which is itself not a module.
    return kModules[module];
}

bool IsEngineModuleInitialized(EngineModuleIndex module)
{
    return gModuleStates[module].initialized;
}
