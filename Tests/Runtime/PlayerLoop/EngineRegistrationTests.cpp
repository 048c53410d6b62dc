/*
 * Compares the registered classes and engine modules with tables written out by hand, so that a
 * lost, renamed or misplaced registration fails here. The class tests look a descriptor up by its
 * persistent ID and compare its fields with the expected row. The module test installs hooks that
 * write each start and stop into gStarted, runs the initialisers and clean-ups, and compares that
 * log with the expected order. The type table and the module registry outlive a single test, so
 * each test first makes sure they are set up, and the module test takes its hooks out again at the
 * end.
 */
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct RegisteredClass
{
    const char* name;
    // A sparse 32-bit key, not an index: 1 and 1480428607 both occur, so an ID can't serve as a
    // position in an array.
    int32_t persistentID;
    const char* module;
};

// The build's classes in registration order.
const RegisteredClass kBuildClasses[] = {
    {"Behaviour", 8, "Core"}, {"Component", 2, "Core"}, {"EditorExtension", 18, "Core"}, {"Camera", 20, "Core"},
    {"LowerResBlitTexture", 1480428607, "Core"}, {"Texture", 27, "Core"}, {"NamedObject", 130, "Core"},
    {"PreloadData", 150, "Core"}, {"GUIElement", 133, "Core"}, {"GUILayer", 92, "Core"}, {"GameObject", 1, "Core"},
    {"QualitySettings", 47, "Core"}, {"GlobalGameManager", 6, "Core"}, {"GameManager", 9, "Core"},
    {"TrailRenderer", 96, "Core"}, {"Renderer", 25, "Core"}, {"LineRenderer", 120, "Core"},
    {"RenderSettings", 104, "Core"}, {"LevelGameManager", 3, "Core"}, {"Shader", 48, "Core"}, {"Material", 21, "Core"},
    {"Light", 108, "Core"}, {"MeshFilter", 33, "Core"}, {"MeshRenderer", 23, "Core"}, {"Mesh", 43, "Core"},
    {"MonoBehaviour", 114, "Core"}, {"ReflectionProbe", 215, "Core"}, {"ComputeShader", 72, "Core"},
    {"Texture2D", 28, "Core"}, {"Cubemap", 89, "Core"}, {"Texture3D", 117, "Core"}, {"Texture2DArray", 187, "Core"},
    {"CubemapArray", 188, "Core"}, {"RenderTexture", 84, "Core"}, {"RectTransform", 224, "Core"},
    {"Transform", 4, "Core"}, {"SpriteRenderer", 212, "Core"}, {"Sprite", 213, "Core"},
    {"SpriteAtlas", 687078895, "Core"}, {"Rigidbody", 54, "Physics"}, {"Collider", 56, "Physics"},
    {"Joint", 57, "Physics"}, {"SpringJoint", 145, "Physics"}, {"ParticleSystem", 198, "ParticleSystem"},
    {"ParticleSystemRenderer", 199, "ParticleSystem"}, {"GUIText", 132, "TextRendering"},
    {"TextMesh", 102, "TextRendering"}, {"Font", 128, "TextRendering"}, {"AudioClip", 83, "Audio"},
    {"SampleClip", 271, "Audio"}, {"AudioListener", 81, "Audio"}, {"AudioBehaviour", 180, "Audio"},
    {"AudioSource", 82, "Audio"}, {"AudioMixerSnapshot", 272, "Audio"}, {"Animator", 95, "Animation"},
    {"AnimatorOverrideController", 221, "Animation"}, {"RuntimeAnimatorController", 93, "Animation"}, {"Avatar", 90, "Animation"},
    {"Animation", 111, "Animation"}, {"Rigidbody2D", 50, "Physics2D"}, {"Collider2D", 53, "Physics2D"},
    {"CircleCollider2D", 58, "Physics2D"}, {"BoxCollider2D", 61, "Physics2D"}, {"Joint2D", 230, "Physics2D"},
    {"AnchoredJoint2D", 229, "Physics2D"}, {"SpringJoint2D", 231, "Physics2D"}, {"PointEffector2D", 250, "Physics2D"},
    {"Effector2D", 248, "Physics2D"}, {"Canvas", 223, "UI"}, {"CanvasGroup", 225, "UI"}, {"CanvasRenderer", 222, "UI"},
    {"HingeJoint2D", 233, "Physics2D"}, {"TagManager", 78, "Core"}, {"GraphicsSettings", 30, "Core"},
    {"DelayedCallManager", 98, "Core"}, {"InputManager", 13, "Core"}, {"TimeManager", 5, "Core"},
    {"BuildSettings", 141, "Core"}, {"PlayerSettings", 129, "Core"}, {"ResourceManager", 147, "Core"},
    {"RuntimeInitializeOnLoadManager", 300, "Core"}, {"ScriptMapper", 94, "Core"}, {"PhysicsManager", 55, "Physics"},
    {"MonoManager", 116, "Core"}, {"TextAsset", 49, "Core"}, {"MonoScript", 115, "Core"},
    {"OrvanConnectSettings", 310, "OrvanConnect"}, {"AudioManager", 11, "Audio"},
    {"Physics2DSettings", 19, "Physics2D"}, {"FlareLayer", 124, "Core"}, {"LightProbes", 258, "Core"},
    {"LightmapSettings", 157, "Core"}, {"PolygonCollider2D", 60, "Physics2D"}, {"CGProgram", 109, "Core"},
    {"AudioMixer", 240, "Audio"}, {"AudioMixerGroup", 273, "Audio"}, {"Motion", 207, "Animation"},
    {"AnimationClip", 74, "Animation"}, {"AnimatorController", 91, "Animation"}, {"SpriteMask", 331, "SpriteMask"},
    {"SphereCollider", 135, "Physics"},
};

TEST(ClassRegistrationTest, EveryClassOfTheBuildHasItsPersistentIDAndModule)
{
    EnsureObjectSystemStarted();
    // Guards the table itself: a row added or dropped by accident stops the build. The count has
    // to change together with the rows.
    static_assert(sizeof(kBuildClasses) / sizeof(kBuildClasses[0]) == 101);
    for (const RegisteredClass& c : kBuildClasses)
    {
        SCOPED_TRACE(c.name);
        const TypeDescriptor* type = FindTypeByPersistentID(c.persistentID);
        // Ends the test at the first missing ID, because the lines below read through the pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->className, c.name);
        EXPECT_STREQ(type->module, c.module);
        // Compares pointers, not contents: the lookup by name and the lookup by ID must lead to
        // one and the same descriptor.
        EXPECT_EQ(FindTypeByName(c.name), type);
    }
}

TEST(ClassRegistrationTest, TheTwelveNonObjectTypesAreRegisteredByIDAndName)
{
    EnsureObjectSystemStarted();
    // The IDs fill 100000 to 100011 without a gap. The rows need no numeric order, as each one is
    // looked up alone.
    const std::pair<int32_t, const char*> types[] = {
        {100000, "int"}, {100001, "bool"}, {100002, "float"}, {100011, "void"}, {100010, "Polygon2D"}, {100005, "Vector3f"},
        {100009, "AudioMixerLiveUpdateBool"}, {100008, "AudioMixerLiveUpdateFloat"}, {100004, "Collision"},
        {100007, "Collision2D"}, {100003, "MonoObject"}, {100006, "RootMotionData"},
    };
    for (const auto& [id, name] : types)
    {
        const TypeDescriptor* type = FindTypeByPersistentID(id);
        ASSERT_NE(type, nullptr) << id;
        EXPECT_STREQ(type->className, name);
        EXPECT_STREQ(type->classNamespace, "");
    }
}

// Log shared by the hooks: a start adds the module's name, a stop adds the name with a leading
// minus. Hooks only append, so a test phase has to clear it before it compares.
std::vector<std::string> gStarted;

// The hook is called without arguments, so the module index is part of the function's type: each M
// gives a separate function that knows which name to log.
template<int M>
void StartModule()
{
    gStarted.push_back(GetEngineModuleDescriptor(static_cast<EngineModuleIndex>(M)).name);
}
template<int M>
void StopModule()
{
    gStarted.push_back(std::string("-") + GetEngineModuleDescriptor(static_cast<EngineModuleIndex>(M)).name);
}
// The fold over the comma operator instantiates one start and stop pair for each index and
// installs them in ascending order. A plain loop couldn't do this, since a template argument must
// be known at compile time.
template<int... M>
void SetAllHooks(std::integer_sequence<int, M...>)
{
    (SetEngineModuleHooks(static_cast<EngineModuleIndex>(M), EngineModuleHooks{&StartModule<M>, &StopModule<M>}), ...);
}

TEST(EngineModuleRegistryTest, ModulesRegisterOnceAndInitialiseOnceInOrder)
{
    EnsureObjectSystemStarted();
    EnsureEngineModulesRegistered();
    // The second call must add nothing: the three counts below would exceed 20 if it registered
    // the modules again.
    EnsureEngineModulesRegistered();
    EngineModuleRegistry& registry = GetEngineModuleRegistry();
    EXPECT_TRUE(registry.registered);
    ASSERT_EQ(registry.modules.size(), 20u);
    EXPECT_EQ(registry.initializeCallbacks.GetCount(), 20u);
    EXPECT_EQ(registry.cleanupCallbacks.GetCount(), 20u);

    const std::vector<std::string> order = {"Core", "Animation", "Audio", "ParticleSystem", "Physics", "Physics2D", "SpriteMask",
        "TextRendering", "UI", "OrvanConnect", "IMGUI", "ImageConversion", "JSONSerialize", "OrvanWebRequest", "Input",
        "GameCenter", "TLS", "PerformanceReporting", "OrvanAnalytics"};
    std::vector<std::string> registered;
    // Starts at 1 because entry 0 is not in the expected list: 20 modules are registered and 19
    // names are compared.
    for (size_t i = 1; i < registry.modules.size(); ++i)
        registered.push_back(registry.modules[i]->name);
    EXPECT_EQ(registered, order);

    // Only the first nine entries are given; the language sets the rest to zero, so every module
    // from index 9 on is expected to have a pairCount of 0.
    const size_t pairCounts[kEngineModuleCount] = {11, 0, 2, 2, 5, 13, 1, 3, 1};
    for (int m = 0; m < kEngineModuleCount; ++m)
        EXPECT_EQ(GetEngineModuleDescriptor(static_cast<EngineModuleIndex>(m)).pairCount, pairCounts[m]) << m;

    SetAllHooks(std::make_integer_sequence<int, kEngineModuleCount>{});
    gStarted.clear();
    // Both calls run against one log. It must still equal a single pass over the modules, so the
    // second call may not start a module that is already initialised.
    RunEngineModuleInitializers();
    RunEngineModuleInitializers();
    EXPECT_EQ(gStarted, order);
    EXPECT_TRUE(IsEngineModuleInitialized(kEngineModule_Audio));

    gStarted.clear();
    RunEngineModuleCleanups();
    RunEngineModuleCleanups();
    // Two clean-up calls, yet one stop for each start: a module that is already stopped is
    // skipped. The size is asserted first because front and back need a log that isn't empty.
    ASSERT_EQ(gStarted.size(), order.size());
    // Stops run in the same direction as starts, not in reverse: Core goes first and
    // OrvanAnalytics last.
    EXPECT_EQ(gStarted.front(), "-Core");
    EXPECT_EQ(gStarted.back(), "-OrvanAnalytics");
    EXPECT_FALSE(IsEngineModuleInitialized(kEngineModule_Audio));

    // A module started again after its clean-up runs its start once more.
    gStarted.clear();
    RunEngineModuleInitializers();
    EXPECT_EQ(gStarted, order);
    RunEngineModuleCleanups();
    // The hooks live in the registry, not in this test. Left installed, they would go on writing
    // to gStarted whenever a later test runs the initialisers or clean-ups.
    for (int m = 0; m < kEngineModuleCount; ++m)
        SetEngineModuleHooks(static_cast<EngineModuleIndex>(m), EngineModuleHooks{nullptr, nullptr});
}
}
