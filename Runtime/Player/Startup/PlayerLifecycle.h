#pragma once
// The player's life cycle as the platform layer drives it: early runtime start, engine start
// without and with graphics, the first scene, the application events (pause, focus, low memory,
// quit) and the ordered shutdown. Main thread only. Start-up steps print their failure to the
// console and answer false; the platform layer decides what happens next.
#include <cstdint>

class LoadSceneOperation;

// The player's pause states; 1 is a paused state that cannot be entered from 2.
enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,
    kPlayerPaused = 2,
};

// What the player asks of the platform layer. Every member may be null: the player then skips
// that request.
struct PlayerPlatformServices
{
    // A modal message the user closes (the debugger waits).
    void (*showModalMessage)(const char* text) = nullptr;
    // The engine version text for the start-up banner; null prints the engine's own.
    const char* (*engineVersionText)() = nullptr;
    // Writes the persistent preferences to storage.
    void (*flushPreferences)() = nullptr;
    // Focus went away: the platform releases the keys it holds down.
    void (*focusLost)() = nullptr;
    // Releases the platform's input-device objects at shutdown.
    void (*releaseInputDevices)() = nullptr;
};

// The managed application calls the player makes while the scripting runtime runs. Null members
// act as a script that does not answer: the quit goes ahead and nothing else happens.
struct PlayerManagedApplication
{
    bool (*wantsToQuit)() = nullptr;
    void (*applicationQuit)() = nullptr;
    void (*callLowMemory)() = nullptr;
};

PlayerPlatformServices& GetPlayerPlatformServices();
PlayerManagedApplication& GetPlayerManagedApplication();

void PlayerInitializeRuntime();
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder);
bool PlayerInitEngineGraphics();
// The load operation (one reference is the caller's) when asynchronous; null otherwise, and
// null with a printed error when the build lists no scene.
LoadSceneOperation* PlayerLoadFirstScene(bool async);
// False, with one error naming the file and the fault, when the build lists a first scene whose
// level file is missing or cannot be read: start-up must not go on into an empty world.
bool PlayerCheckFirstSceneFile();
// After the first scene loaded: false, with the same error, when one of its objects read past its
// stored bytes (each read already said where); a damaged scene must not run as if whole.
bool PlayerCheckFirstSceneRead();

void PlayerPause(int32_t newState, bool notify);
int32_t GetPlayerPause();
void PlayerFocus(bool focused, bool force);
void PlayerLowMemory();
// "OnApplicationPause" with the new state, to every game object.
void PlayerSendApplicationPause(bool paused);
bool PlayerQuit(bool force);
bool PlayerCleanup(bool force);
void PlayerCleanupRuntime();

// The engine start without graphics; once until CleanupEngine.
bool InitializeEngine();
// Once per process; later calls answer true at once.
bool InitializeEngineGraphics();
void CleanupEngine();
void CleanupAllObjects();

bool IsPlayerGraphicsInitialized();
bool IsPlayerRuntimeInitialized();
// True once PlayerCleanup has shut the engine down.
bool IsPlayerShutDown();
