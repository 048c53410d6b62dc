// Runtime start, the two engine initialisation phases and the first scene load.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Core/BootConfigParameter.h"
#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Scripting/ScriptAttributeCaches.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/BatchDeletion.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/Player/Frame/InstallPlayerLoopCallbacks.h"
#include "Runtime/Player/Frame/PlayerFrameScripting.h"
#include "Runtime/PlayerLoop/PlatformQueries.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Player/Startup/PlayerLifecycleState.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClock.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
constexpr size_t kMainThreadTempBlockSize = 1024 * 1024;
constexpr int32_t kGameObjectClassID = 1;
// Slots 0 to 19: every project-wide manager whose class the build has.
constexpr uint32_t kAllGlobalManagerSlots = 0xFFFFFu;

// The graphics settings' preloaded shader variant collections, warmed up before the first scene.
void WarmupGraphicsSettingsShaders()
{
    if (GraphicsSettings* graphics = GetGraphicsSettingsPtr())
        graphics->WarmupPreloadedShaders();
}

// Single-frame renderers of the culling scene do not outlive play mode.
void ClearImmediateRenderersOnExit()
{
    if (void (*clear)() = GetPlayerFrameServices().clearImmediateRenderers)
        clear();
}

const BootConfigParameter<bool> kWaitForNativeDebugger("wait-for-native-debugger", false);
const BootConfigParameter<bool> kWaitForManagedDebugger("wait-for-managed-debugger", false);

void ShowModalMessage(const char* text)
{
    if (PlayerPlatformServices& platform = GetPlayerPlatformServices(); platform.showModalMessage)
        platform.showModalMessage(text);
}

const char* EngineVersionText()
{
    const PlayerPlatformServices& platform = GetPlayerPlatformServices();
    const char* text = platform.engineVersionText ? platform.engineVersionText() : nullptr;
    return text ? text : kEngineVersionText;
}

void ApplySRGBWrite()
{
    if (!IsGfxDeviceCreated())
        return;
    GetGfxDeviceInstance().EnableSRGBOutput(GetActiveColorSpace() == kLinearColorSpace);
}

core::string AbsoluteFolder(const char* folder)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return core::string(error ? folder : absolute.lexically_normal().string().c_str(), kMemString);
}

// A test process may have registered the classes already; registering twice would duplicate the
// extra types.
void RegisterClassesOnce()
{
    TypeRegistry& registry = *GetTypeRegistry();
    if (registry.FindTypeByPersistentID(kGameObjectClassID) == nullptr)
        RegisterAllClasses(registry);
    registry.BuildTypeTree();
    // Messages are numbered before the classes register their handlers, or no component would
    // ever receive one.
    GetMessageHandlers().Initialize(Object::GetClassTypeStatic());
}
}

PlayerLifecycleState& GetPlayerLifecycleState()
{
    static PlayerLifecycleState state;
    return state;
}

PlayerPlatformServices& GetPlayerPlatformServices()
{
    static PlayerPlatformServices services;
    return services;
}

PlayerManagedApplication& GetPlayerManagedApplication()
{
    static PlayerManagedApplication application;
    return application;
}

bool IsPlayerGraphicsInitialized()
{
    return GetPlayerLifecycleState().graphicsInitialized;
}

bool IsPlayerRuntimeInitialized()
{
    return GetPlayerLifecycleState().runtimeInitialized;
}

bool IsPlayerShutDown()
{
    return GetPlayerLifecycleState().shutDown;
}

void PlayerInitializeRuntime()
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    if (state.runtimeInitialized)
        return;
    SetCurrentThreadAsMainThread();
    AllocatorRegistry::ThreadInitialize(kMainThreadTempBlockSize);
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    RunRuntimeInitCallbacks();
    // The scripts' answers to the life cycle, unless the platform installed its own.
    PlayerManagedApplication& managed = GetPlayerManagedApplication();
    if (managed.wantsToQuit == nullptr)
        managed.wantsToQuit = &InvokeApplicationWantsToQuit;
    if (managed.applicationQuit == nullptr)
        managed.applicationQuit = &InvokeApplicationQuit;
    if (managed.callLowMemory == nullptr)
        managed.callLowMemory = &InvokeApplicationLowMemory;
    state.runtimeInitialized = true;
    state.shutDown = false;
}

bool InitializeEngine()
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    if (state.engineInitialized)
        return true;
    SetCurrentThreadAsMainThread();
    InitializeJobSystem();
    StartBatchDeletion();
    RegisterClassesOnce();
    CreateManagedAttributeManager();
    CreateAsyncReadManager();
    CreateAsyncUploadManager();
    CreateRenderBufferManager();
    // The temporary render textures nobody asked for lately go once a frame.
    GetPlayerFrameServices().releaseTemporaryRenderTextures = [](int unusedFrames) {
        if (RenderBufferManager* manager = GetRenderBufferManagerPointer())
            manager->GarbageCollect(unusedFrames);
    };
    // The frame returns to the back buffer after the cameras that draw into textures.
    GetPlayerFrameServices().activateBackBuffer = [] { RenderTexture::SetActive(nullptr); };
    InstallLoadedTextureHooks();
    InstallMemorylessDepthReset();
    FillGlobalManagerTypes();
    RegisterEngineModules();
    RunEngineModuleInitializers();
    GetTypeRegistry()->CallInitializeClassCallbacks();
    InstallPlayerLoopCallbacks();
    state.engineInitialized = true;
    return true;
}

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder)
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    if (!state.nativeDebuggerWaitOffered && kWaitForNativeDebugger.Get())
    {
        ShowModalMessage("You can attach a native debugger now if you want");
        state.nativeDebuggerWaitOffered = true;
    }

    // The player's files are looked up relative to the data folder, so a relative data folder is
    // made absolute before it becomes the current directory.
    const core::string data = AbsoluteFolder(dataFolder ? dataFolder : "");
    // The application folder names the built-in resources file, which is opened after the move.
    const core::string application = applicationFolder != nullptr && applicationFolder[0] != '\0' ? AbsoluteFolder(applicationFolder) : core::string(kMemString);
    SetCurrentDirectory(data.c_str());
    PathNamePersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
        persistent = CreatePersistentManager();
    persistent->SetPathRemap("library/orvan default resources",
                             AppendPathName(application, "Data/orvan default resources").c_str());
    // The remap matches exactly, and the path table keeps the first spelling it was given: the
    // built-in resources name the file with a capital, references from data files in lower case.
    persistent->SetPathRemap(kBuiltinResourcePath, AppendPathName(application, "Data/orvan default resources").c_str());
    core::string extra("Resources/orvan_builtin_extra", kMemString);
    ToLowerASCII(extra);
    persistent->SetPathRemap(extra.c_str(), "Resources/orvan_builtin_extra");

    if (!InitializeEngine())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    // The file system reports the archive it mounts, or fails to.
    GetFileSystem()->MountPlayerDataArchive(data.c_str(), AppendPathName(data, "data.orvan3d").c_str());

    const core::string managers = AppendPathName(data, "globalgamemanagers");
    if (!IsFileCreated(managers))
    {
        // A folder that can't be read looks empty: say why first.
        if (const core::string reason = UnreadableFolderReason(data); !reason.empty())
            PrintConsole("Can't read the data folder %s: %s\n", data.c_str(), reason.c_str());
        PrintConsole("No GlobalGameManagers file was found at %s, quitting player!\n", data.c_str());
        return false;
    }
    const core::string error = LoadEarlyGlobalManagers(managers.c_str());
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GetGlobalCallbacks().engineInitializedWithoutGraphics.Invoke();
    return true;
}

bool InitializeEngineGraphics()
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    if (state.graphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", EngineVersionText());
    GetTypeRegistry()->CallPostInitializeClassCallbacks();
    GetMessageHandlers().Build();
    InitializeBuiltinResources();
    ResolveStaticVertexFormats();
    // The global keywords and shader properties every pass is applied with.
    CreateSharedPassContext();
    // Every shader that cannot run falls back to the error shader's runtime from here on.
    SetBuiltinShaderLoader([](const char* name) { return GetBuiltinResource<Shader>(name); });
    GetPlayerFrameServices().handleShaderErrors = &ProcessFailedShaders;
    GetErrorShader();
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (GraphicsSettings* graphics = GetGraphicsSettingsPtr())
    {
        if (!callbacks.firstSceneLoading.Contains(&WarmupGraphicsSettingsShaders))
            callbacks.firstSceneLoading.Register(&WarmupGraphicsSettingsShaders);
        graphics->SelectPlatformShaderDefines();
    }
    if (!callbacks.exitPlayMode.Contains(&ClearImmediateRenderersOnExit))
        callbacks.exitPlayMode.Register(&ClearImmediateRenderersOnExit);
    // Shaders read the time vectors from the first frame on, before any camera refreshes them.
    SetTimeShaderParams(-1.0f);
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
    state.graphicsInitialized = true;
    ApplySRGBWrite();
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    return true;
}

bool PlayerInitEngineGraphics()
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const core::string unsupported = GetGPUUnsupportedMessage(GetGraphicsCaps());
    if (!unsupported.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
        return false;
    }
    if (!state.managedDebuggerWaitOffered &&
        (std::getenv("ORVAN_GIVE_CHANCE_TO_ATTACH_DEBUGGER") != nullptr || kWaitForManagedDebugger.Get()))
    {
        ShowModalMessage("You can attach a managed debugger now if you want");
        state.managedDebuggerWaitOffered = true;
    }
    const core::string error = LoadGlobalManagersAndPreloadData("globalgamemanagers", "globalgamemanagers.assets",
                                                                kAllGlobalManagerSlots);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    ApplySRGBWrite();
    GetGlobalCallbacks().playerGraphicsInitialized.Invoke();
    return true;
}

bool PlayerCheckFirstSceneFile()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    PathNamePersistentManager* manager = GetPersistentManager();
    if (build == nullptr || build->GetScenes().empty() || manager == nullptr)
        return true;
    const char* const levelFile = "level0";
    const StreamNameSpace& stream = manager->GetStream(manager->InsertPathName(levelFile, 1));
    if (stream.stream != nullptr)
        return true;
    const core::string path = manager->RemapToAbsolutePath(levelFile);
    // A file that exists but does not open has already said why (its own error, naming it).
    if (stream.loadError == 0)
        ErrorString(FormatString("The first scene's file '%s' is missing.", path.c_str()).c_str());
    else
        ErrorString(FormatString("The first scene's file '%s' is damaged and cannot be loaded.", path.c_str()).c_str());
    return false;
}

bool PlayerCheckFirstSceneRead()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    PathNamePersistentManager* manager = GetPersistentManager();
    if (build == nullptr || build->GetScenes().empty() || manager == nullptr)
        return true;
    const char* const levelFile = "level0";
    const StreamNameSpace& stream = manager->GetStream(manager->InsertPathName(levelFile, 1));
    if (stream.stream == nullptr || !stream.stream->HadReadError())
        return true;
    const core::string path = manager->RemapToAbsolutePath(levelFile);
    ErrorString(FormatString("The first scene's file '%s' is damaged and cannot be loaded.", path.c_str()).c_str());
    return false;
}

LoadSceneOperation* PlayerLoadFirstScene(bool async)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateAndActivateEmptyScene();
    GetGlobalCallbacks().firstSceneLoading.Invoke();
    scenes.DetachSceneRoots(scenes.GetDontDestroyOnLoadScene());
    if (TimeManager* time = GetTimeManagerPtr())
        time->RestartClocks(true);

    // Without a scene in the build there is nothing to load; reading a first entry would run
    // past the list.
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr || build->GetScenes().empty())
    {
        PrintConsole("PlayerLoadFirstScene: the build settings list no scene to load\n");
        return nullptr;
    }
    const core::string& path = build->GetScenes()[0];
    SceneLoadRequest request;
    request.loadingMode = kLoadSceneFirstScene;
    request.localPhysicsMode = 0;
    if (async)
    {
        request.mustCompleteNextFrame = false;
        RuntimeScene* scene = nullptr;
        return scenes.LoadSceneAsync(path.c_str(), "level0", "sharedassets0.assets", 0, request, scene);
    }
    request.mustCompleteNextFrame = true;
    scenes.LoadScene(path.c_str(), "level0", "sharedassets0.assets", 0, request);
    return nullptr;
}
