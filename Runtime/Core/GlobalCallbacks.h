#pragma once
// The one process-wide record of callback arrays for engine-wide events. Modules register here
// instead of calling each other; the owner of each event invokes its member. Member positions
// are fixed (other code and tests rely on them); the unnamed members exist only to hold their
// place.
#include <cstdint>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Logging/LogAssert.h"

class AwakeFromLoadQueue;
class Camera;
class GameObject;
class GenerateIDFunctor;
class Renderer;
struct CullingOutput;
struct CameraRenderInfo;
struct SceneCullingParameters;
struct SceneCullingResults;
struct VisibleRendererItem;
struct MonoScriptCache;

constexpr int kRendererTypeCount = 14;

struct GlobalCallbacks
{
    CallbackArray<> unused0;                                                               // 0
    CallbackArray<> timeManagerReset;                                                      // 1
    CallbackArray<> registeredOnly2;                                                       // 2
    CallbackArray<int> sceneUnloading;                                                     // 3: scene handle
    CallbackArray<> scenesUnloaded;                                                        // 4
    CallbackArray<> preloadThreadWake;                                                     // 5
    CallbackArray<int, AwakeFromLoadQueue&, int> sceneLoadedBeforeAwake;                   // 6: scene, loaded objects, load mode
    CallbackArray<int, AwakeFromLoadQueue&, int> sceneLoadedAfterAwake;                    // 7
    CallbackArray<GameObject&, int> gameObjectMovingToScene;                               // 8: game object, destination scene
    CallbackArray<GameObject&> gameObjectMovedToScene;                                     // 9
    CallbackArray<int> splashScreenStateChanged;                                           // 10: 1 showing, 2 fading, 3 finished
    CallbackArray<> unusedAssetsUnloaded;                                                  // 11
    CallbackArray<MonoScriptCache&> scriptCacheBuilt;                                      // 12
    CallbackArray<> levelLoaded;                                                           // 13
    CallbackArray<> registeredOnly14;                                                      // 14
    CallbackArray<> unused15;                                                              // 15
    CallbackArray<> engineInitializedWithoutGraphics;                                      // 16
    CallbackArray<> graphicsDeviceCreating;                                                // 17
    CallbackArray<> engineGraphicsInitialized;                                             // 18
    CallbackArray<> playerGraphicsInitialized;                                             // 19
    CallbackArray<> graphicsCapabilitiesUpdated;                                           // 20
    CallbackArray<> unused21;                                                              // 21
    CallbackArray<> engineCleanupBegin;                                                    // 22
    CallbackArray<> engineCleanupObjectsDestroyed;                                         // 23
    CallbackArray<> engineCleanupEnd;                                                      // 24
    CallbackArray<> domainUnloading;                                                       // 25
    CallbackArray<> unused26;                                                              // 26
    CallbackArray<> scriptAssembliesOpened;                                                // 27: the script assemblies are open, before the domain's classes are set up
    CallbackArray<> scriptingManagerLoaded;                                                // 28: the scripting domain is ready: managed code can be called
    CallbackArray<> registeredOnly29;                                                      // 29
    CallbackArray<> unused30;                                                              // 30
    CallbackArray<> registeredOnly31;                                                      // 31
    CallbackArray<> audioConfigurationChanged;                                             // 32
    CallbackArray<int, uint64_t, uint64_t> analyticsSessionStateChanged;                   // 33: state, session id, session time
    CallbackArray<bool> playerPauseChanged;                                                // 34
    CallbackArray<> unused35;                                                              // 35
    CallbackArray<> lowMemory;                                                             // 36
    CallbackArray<> playerQuitting;                                                        // 37
    CallbackArray<> registeredOnly38;                                                      // 38
    CallbackArray<> registeredOnly39;                                                      // 39
    CallbackArray<> registeredOnly40;                                                      // 40
    CallbackArray<> registeredOnly41;                                                      // 41
    CallbackArray<> exitPlayMode;                                                          // 42: when play mode ends; nothing in the player fires it
    CallbackArray<> firstSceneLoading;                                                     // 43
    CallbackArray<Camera&> cameraWillRender;                                               // 44
    CallbackArray<Camera&> cameraDidRender;                                                // 45
    CallbackArray<SceneCullingResults&, CullingOutput&> cullingFinished;                   // 46
    // 47 + renderer type: the visible renderers of the type (renderer and LOD mask each), their
    // count, and the view they are seen from.
    CallbackArray<const VisibleRendererItem*, int, const CameraRenderInfo&> rendererTypeCallbacks[kRendererTypeCount];
    CallbackArray<const LogEntry&, LogType, bool> logCallbacks;                            // 61: entry, type, posted on the main thread
    CallbackArray<int, int> activeSceneChanged;                                            // 62: previous, new
    CallbackArray<int, int> scenesMerged;                                                  // 63: source, destination
    CallbackArray<SceneCullingParameters&, int, CullingOutput&, int, int> cullingAddRenderers; // 64: input, scene, output, counter slot, kind
    CallbackArray<> lightProbesChanged;                                                    // 65
    CallbackArray<bool> sceneLoadingStep;                                                  // 66: still loading
    CallbackArray<> unused67;                                                              // 67
    CallbackArray<int> graphicsDeviceEvent;                                                // 68: event kind
    CallbackArray<GenerateIDFunctor&> unloadUnusedAssetsRoots;                             // 69: the collector marking extra roots
};

constexpr int kGlobalCallbacksMemberCount = 70;

GlobalCallbacks& GetGlobalCallbacks();
