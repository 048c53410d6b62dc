// Pause, focus, low memory and quit, as the platform layer reports them.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IAudio.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Player/Startup/PlayerLifecycleState.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Playables/DirectorManager.h"

namespace
{
// The screen manager's cursor-lock blockers the player sets and lifts.
constexpr uint32_t kCursorLockPausedBlocker = 1;
constexpr uint32_t kCursorLockUnfocusedBlocker = 4;

// Every game object's components get the message; `argument` is its boolean argument, or null
// for a message without one.
void SendToEveryGameObject(const MessageIdentifier& message, const bool* argument)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), gameObjects, true);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : gameObjects)
        ids.push_back(object->GetInstanceID());
    // A receiver may destroy other game objects, so each is looked up again before it is sent to.
    for (int32_t id : ids)
    {
        auto* gameObject = static_cast<GameObject*>(FindLiveObject(id));
        if (gameObject == nullptr)
            continue;
        MessageData data;
        if (argument)
        {
            data.type = GetMessageParameterType(kParameterType_bool);
            data.data = *argument ? 1 : 0;
        }
        SendMessageToComponents(*gameObject, message, data);
    }
}
}

int32_t GetPlayerPause()
{
    return GetPlayerLifecycleState().pauseState;
}

void PlayerPause(int32_t newState, bool notify)
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    if (newState == state.pauseState)
        return;
    if (state.pauseState == kPlayerPaused && newState == kPlayerPausing)
        return;
    if (GetBuildSettingsPtr() == nullptr)
        return;
    if (IAudio* audio = GetAudioModule())
        audio->SetApplicationPause(newState != kPlayerRunning);
    if (TimeManager* time = GetTimeManagerPtr())
        time->MarkPauseChanged();
    // A paused player holds no cursor lock; resuming lets the lock the scripts asked for return.
    if (ScreenManager* screen = GetScreenManagerPointer())
    {
        if (newState == kPlayerPaused)
            screen->SetCursorLockSuspended(kCursorLockPausedBlocker, false);
        else if (newState == kPlayerRunning)
            screen->SetCursorLockSuspended(kCursorLockPausedBlocker, true);
    }
    state.pauseState = newState;
    // Graphs hear of the pause the player settles in, not of the step towards it.
    if (newState == kPlayerPaused || newState == kPlayerRunning)
        SetDirectorPaused(newState == kPlayerPaused);
    if ((newState == kPlayerRunning || newState == kPlayerPaused) && notify)
        GetGlobalCallbacks().playerPauseChanged.Invoke(newState == kPlayerPaused);
}

void PlayerFocus(bool focused, bool force)
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    // Without focus the cursor is not held; every report sets or lifts the blocker.
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->SetCursorLockSuspended(kCursorLockUnfocusedBlocker, focused);
    if (GetBuildSettingsPtr() == nullptr)
        return;
    if (focused == state.focused && !force)
        return;
    state.focused = focused;
    if (!focused)
        if (const PlayerPlatformServices& platform = GetPlayerPlatformServices(); platform.focusLost)
            platform.focusLost();
    SendToEveryGameObject(kOnApplicationFocus, &focused);
}

void PlayerLowMemory()
{
    GetGlobalCallbacks().lowMemory.Invoke();
    if (const PlayerManagedApplication& managed = GetPlayerManagedApplication(); managed.callLowMemory)
        managed.callLowMemory();
}

void PlayerSendApplicationPause(bool paused)
{
    SendToEveryGameObject(kOnApplicationPause, &paused);
}

bool PlayerQuit(bool force)
{
    if (GetPlayerSettingsPtr() == nullptr)
        return true;
    InputManager* input = GetInputManagerPtr();
    if (input)
        input->SetQuitFlags(true, true);
    SendToEveryGameObject(kOnApplicationQuit, nullptr);

    const PlayerManagedApplication& managed = GetPlayerManagedApplication();
    const bool wantsToQuit = managed.wantsToQuit ? managed.wantsToQuit() : true;
    if (!wantsToQuit && !force && input)
        input->SetQuitFlags(false, false);
    // Without an input manager there are no flags to hold the request: the script's answer decides.
    const bool requested = input ? input->IsQuitRequested() || input->IsQuitting() : wantsToQuit;
    if (!force && !requested)
        return false;

    if (managed.applicationQuit)
        managed.applicationQuit();
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->SetCursorLock(0);
    StopPreloadManager();
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->CleanupLoadingScenes();
    return true;
}
