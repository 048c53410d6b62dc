/*
 * Forwards the engine's audio interface to the audio manager, and creates, wires into the player
 * loop and destroys the one module object behind it. Calls that need the manager look it up each
 * time and fall back to doing nothing or to a neutral result when there is none, so no pointer to
 * it is kept here. Queries answered by the sound system itself go through ManagerWithSystem. The
 * three loop systems call straight into GetAudioModule(), so the module is published before their
 * slots are filled, and the slots are emptied before it is withdrawn.
 */
#include "Modules/Audio/Public/AudioModule.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioEffectHostState.h"
#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioBindings.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/VideoTextureList.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
constexpr const char* kAudioModuleSourcePath = "Modules/Audio/Public/AudioModule";

// Makes creation and destruction repeatable: a second create, or a destroy with nothing created,
// returns at once.
bool gAudioModuleCreated = false;

// A manager can exist without a sound system, so code that goes on to use GetFMODSystem() tests
// this one result for both.
AudioManager* ManagerWithSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}

// Runs only on frames in which the world plays; the late audio update has no such condition.
void AudioFixedUpdateSystem()
{
    if (IsWorldPlayingThisFrame())
        GetAudioModule()->FixedUpdate();
}

void UpdateAudioSystem()
{
    GetAudioModule()->Update();
}

void UpdateVideoTexturesSystem()
{
    // Video textures only advance while frames render on a working device.
    if (IsGfxDeviceCreated())
        GetAudioModule()->UpdateVideoTextures();
}
}

void AudioModule::SetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(paused);
}

void AudioModule::SetApplicationPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    // Fetched after the manager's own update, so a sound manager that appears or goes away during
    // that update is seen as it then stands.
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

uint64_t AudioModule::GetDSPClock()
{
    AudioManager* manager = ManagerWithSystem();
    if (manager == nullptr)
        return 0;
    unsigned int hi = 0, lo = 0;
    manager->GetFMODSystem()->getDSPClock(&hi, &lo);
    // The system reports the clock in two 32-bit halves. The high half is widened before the shift
    // so that its bits are kept: hi 1 and lo 5 give 4294967301.
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

int AudioModule::GetOutputSampleRate()
{
    AudioManager* manager = ManagerWithSystem();
    if (manager == nullptr)
        return 0;
    // Starts at 0, the same value callers get when there is no system.
    int rate = 0;
    manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

int AudioModule::GetDSPBufferSize()
{
    AudioManager* manager = ManagerWithSystem();
    if (manager == nullptr)
        return 0;
    unsigned int length = 0;
    int count = 0;
    AUDIO_KIT_CHECK(kAudioModuleSourcePath, manager->GetFMODSystem()->getDSPBufferSize(&length, &count));
    // Only the length of one buffer is returned; the number of buffers is dropped.
    return static_cast<int>(length);
}

// The engine's video playback objects are the list's entries (VideoTextureList.h).
void AudioModule::VideoTexturesBeforeQuit() { WalkVideoTexturesBeforeQuit(); }
void AudioModule::UpdateVideoTextures() { WalkUpdateVideoTextures(); }
void AudioModule::VideoTexturesAfterSceneLoad() { WalkVideoTexturesAfterSceneLoad(); }
void AudioModule::VideoTexturesHookA() { WalkVideoTexturesHookA(); }
void AudioModule::VideoTexturesHookB() { WalkVideoTexturesHookB(); }

// The extension is matched whole and without a dot, so "OGG" gives 14 but ".ogg" gives 0. Null is
// treated as empty text and also gives 0.
int AudioTypeOfExtension(const char* extension)
{
    std::string text = extension != nullptr ? extension : "";
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const struct
    {
        const char* name;
        int type;
    } types[] = {{"ogg", 14}, {"mp2", 13}, {"mp3", 13}, {"wav", 20}, {"it", 10}, {"xm", 21}, {"s3m", 17}, {"mod", 12}};
    for (const auto& t : types)
    {
        if (text == t.name)
            return t.type;
    }
    return 0;
}

// Type 13, shared by "mp2" and "mp3", is recognised but reported as unsupported: "wav" gives true,
// "mp3" gives false, and an unknown extension gives false through type 0.
bool AudioModule::IsFormatSupported(const char* extension)
{
    const int type = AudioTypeOfExtension(extension);
    return type != 0 && type != 13;
}

// Refreshes the filter's view of its owner on every call, before a possible Init. A filter that
// still has no DSP is initialised again on each call, so the result can be null now and valid
// later.
audiokit::DSP* AudioModule::GetOrCreateCustomFilterDSP(AudioCustomFilter* filter)
{
    if (filter == nullptr)
        return nullptr;
    filter->RefreshOwnerEnabled();
    if (filter->GetDSP() == nullptr)
        filter->Init();
    return filter->GetDSP();
}

// Initialises the filter at once. The caller gives it back through DestroyCustomFilter, which
// deletes with the same memory label.
AudioCustomFilter* AudioModule::CreateCustomFilter(MonoBehaviour* behaviour)
{
    auto* filter = ORVAN_NEW(AudioCustomFilter, kMemAudio, behaviour);
    filter->Init();
    return filter;
}

void AudioModule::DestroyCustomFilter(AudioCustomFilter* filter)
{
    if (filter != nullptr)
        ORVAN_DELETE(filter, kMemAudio);
}

audiokit::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

// Without a DSP the caller gets an error code, not a silent success.
int AudioModule::SetDSPBypass(audiokit::DSP* dsp, bool bypass)
{
    return dsp != nullptr ? dsp->setBypass(bypass) : audiokit::ERR_INVALID_PARAM;
}

// Applies settings by running the manager's after-load step again; loadMode must hold a value of
// AwakeFromLoadMode, as it is cast directly.
void AudioModule::ApplySettings(int loadMode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(loadMode));
}

bool AudioModule::SetOutputDevice(const uint8_t* identity)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SetOutputDevice(identity);
}

void AudioModule::SetRequestedOutputDevice(const uint8_t* identity)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetRequestedOutputDevice(identity);
}

int AudioModule::GetOutputDeviceCount()
{
    AudioManager* manager = ManagerWithSystem();
    if (manager == nullptr)
        return 0;
    int count = 0;
    AUDIO_KIT_CHECK(kAudioModuleSourcePath, manager->GetFMODSystem()->getNumDrivers(&count));
    return count;
}

// A missing manager counts as disabled.
bool AudioModule::IsAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}

void CreateAudioModuleInterface()
{
    if (gAudioModuleCreated)
        return;
    gAudioModuleCreated = true;
    // Done before the module object exists; only the first create after a destroy or at start gets
    // this far.
    RegisterAudioMixerFormerClassIDs();
    void* memory = ORVAN_MALLOC_ALIGNED(kMemAudio, sizeof(AudioModule), 16);
    SetAudioModule(new (memory) AudioModule());
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_FixedUpdate_AudioFixedUpdate] = &AudioFixedUpdateSystem;
    loop.updates[kPlayerLoop_PostLateUpdate_UpdateAudio] = &UpdateAudioSystem;
    loop.updates[kPlayerLoop_PostLateUpdate_UpdateVideoTextures] = &UpdateVideoTexturesSystem;
}

void DestroyAudioModuleInterface()
{
    if (!gAudioModuleCreated)
        return;
    gAudioModuleCreated = false;
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_FixedUpdate_AudioFixedUpdate] = nullptr;
    loop.updates[kPlayerLoop_PostLateUpdate_UpdateAudio] = nullptr;
    loop.updates[kPlayerLoop_PostLateUpdate_UpdateVideoTextures] = nullptr;
    // The pointer is taken before the global is cleared, so nobody can fetch the module while it
    // is being torn down.
    auto* module = static_cast<AudioModule*>(GetAudioModule());
    SetAudioModule(nullptr);
    if (module != nullptr)
    {
        // The object was built by placement new in aligned memory, so its destructor is run by
        // hand before the memory is freed under the same label.
        module->~AudioModule();
        ORVAN_FREE(kMemAudio, module);
    }
}

// Only hands over the create and destroy hooks and registers the bindings; the module object is
// made when the create hook runs.
void RegisterAudioModule()
{
    SetEngineModuleHooks(kEngineModule_Audio, EngineModuleHooks{&CreateAudioModuleInterface, &DestroyAudioModuleInterface});
    RegisterAudioBindings();
}
