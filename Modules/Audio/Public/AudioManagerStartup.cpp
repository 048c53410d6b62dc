// The audio manager's sound system: start-up with every fallback, the channel-group tree and the
// master unit, shutdown and restart.
#include <cstring>

#include "Modules/Audio/Public/AudioEffectHostState.h"
#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioKitHooks.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSampleProviderChannel.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"

namespace
{
constexpr unsigned int kWantedDebugLevel = 0x9000000;

// What the kit's initialisation is told of the app's audio session.
struct AudioSessionDriverData
{
    int32_t category;
    uint8_t forceSpeakerOutput;
    uint8_t mixWithOthers;
};

AudioSessionDriverData SessionDriverData()
{
    AudioSessionDriverData data{1, 0, 1};
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return data;
    // Preparing for recording wins over muting other audio when the category is picked, while
    // mixWithOthers looks at the mute option alone. With both options on, category is 4 and
    // mixWithOthers is 0; with only muting on, they are 2 and 0.
    data.category = settings->GetPrepareIOSForRecording() ? 4 : settings->GetMuteOtherAudioSources() ? 2 : 1;
    data.forceSpeakerOutput = settings->GetForceIOSSpeakersWhenRecording() ? 1 : 0;
    data.mixWithOthers = settings->GetMuteOtherAudioSources() ? 0 : 1;
    return data;
}

void WarnAudio(const core::string& message)
{
    ::DebugStringToFile(message.c_str(), __FILE__, __LINE__, kScriptingWarning);
}

// The master unit counts mixed frames into the host state's tick and passes its input on unchanged.
int MasterDSPProcess(NativeEffectState* state, float* input, float* output, unsigned int length, int inChannels,
                     int outChannels)
{
    // Advances by a whole block per call: a tick of 1000 and a length of 512 give 1512. Relaxed
    // order keeps the count itself whole but orders nothing else, such as the samples in output,
    // for other threads.
    state->hostState->dspTick.fetch_add(length, std::memory_order_relaxed);
    const int channels = inChannels < outChannels ? inChannels : outChannels;
    if (inChannels == outChannels)
    {
        std::memcpy(output, input, sizeof(float) * length * static_cast<size_t>(channels));
        return 0;
    }
    // The strides differ here, so one flat copy would not do. With 2 channels in and 6 out, each
    // frame keeps channels 0 and 1 and gets zeros in 2 to 5; with 6 in and 2 out, channels 2 to 5
    // are dropped, not mixed down.
    for (unsigned int frame = 0; frame < length; ++frame)
        for (int c = 0; c < outChannels; ++c)
            output[frame * outChannels + c] = c < channels ? input[frame * inChannels + c] : 0.0f;
    return 0;
}

// Joins the clock's two 32-bit halves. The high half is widened first, since shifting a 32-bit
// value by 32 is undefined. A high half of 1 and a low half of 5 give 4294967301.
uint64_t DSPClockOf(audiokit::System* system)
{
    unsigned int hi = 0, lo = 0;
    system->getDSPClock(&hi, &lo);
    return (static_cast<uint64_t>(hi) << 32) | lo;
}
}

// Starts the kit either from nothing or from the closed state ShutdownSoundSystem leaves. A failed
// CheckInitStep in this body ends start-up with false. Losing every output, no-sound included,
// goes further: it releases the system and disables audio for later calls.
bool AudioManager::InitializeSoundSystem(int outputType)
{
    if (m_DisableAudio)
        return false;

    unsigned int level = 0;
    if (audiokit::Debug_GetLevel(&level) == audiokit::OK && level != kWantedDebugLevel &&
        audiokit::Debug_SetLevel(kWantedDebugLevel) == audiokit::ERR_UNSUPPORTED)
    {
        ErrorString("This version of FMOD does not support debug output. Please rebuild Orvan with the Debug (-D "
                    "postfixed) version of the FMOD libraries, or turn off the FMOD logging switches.");
    }

    // A restart finds the system object still there, because shutdown closes it without releasing
    // it, and skips this block. The memory hooks must be in place before the system is created, so
    // that the kit allocates and frees through the same functions from the start.
    if (m_FMODSystem == nullptr)
    {
        audiokit::Memory_Initialize(nullptr, 0, &audio::hooks::Allocate, &audio::hooks::Reallocate, &audio::hooks::Free,
                                    audiokit::MEMORY_ALL);
        if (!CheckInitStep(audiokit::System_Create(&m_FMODSystem), "FMOD failed to create System object ... "))
            return false;
        m_FMODSystem->setFileSystem(&audio::hooks::FileOpen, &audio::hooks::FileClose, &audio::hooks::FileRead,
                                    &audio::hooks::FileSeek, nullptr, nullptr, -1);
    }

    unsigned int version = 0;
    AUDIO_KIT_CHECK(kAudioManagerSourcePath, m_FMODSystem->getVersion(&version));

    if (!CheckInitStep(m_FMODSystem->registerOutput(&audio::hooks::OutputRecorderDescription(), &m_RecorderHandle),
                       "FMOD failed to register internal output recorder ... "))
        return false;
    if (!CheckInitStep(m_FMODSystem->createOutputInstance(m_RecorderHandle, &m_RecorderOutputType),
                       "FMOD failed to create internal output recorder ... "))
        return false;
    // Set once both recorder steps have passed, so that shutdown does not release an output
    // instance that was never created.
    m_HasRecorder = true;
    if (!CheckInitStep(m_FMODSystem->setStreamBufferSize(64000, audiokit::TIMEUNIT_RAWBYTES),
                       "FMOD failed to set stream buffer size ... "))
        return false;
    if (!CheckInitStep(m_FMODSystem->setCallback(&audio::hooks::SystemEvent), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckInitStep(m_FMODSystem->set3DRolloffCallback(&audio::hooks::Rolloff), "FMOD failed to setup 3D rolloffs ... "))
        return false;

    // Attempts go from best to worst: the requested output with its rate fallbacks, the same
    // output at the driver's own rate, then no-sound output. The second attempt repeats every step
    // of the first, not just the rate.
    if (!InitializeOutput(false, outputType) && !InitializeOutput(true, outputType))
    {
        if (!InitializeOutput(false, audiokit::OUTPUTTYPE_NOSOUND))
        {
            ErrorString("Unable to initalize any audio device (even FMOD nosound device), please check your audio "
                        "drivers and/or hardware for malfunction");
            // Shutdown comes first because giving back the recorder instance needs the system
            // alive. Afterwards m_DisableAudio makes the next InitializeSoundSystem return false
            // at its first test.
            ShutdownSoundSystem();
            m_FMODSystem->release();
            m_FMODSystem = nullptr;
            m_HasRecorder = false;
            m_DisableAudio = true;
            return false;
        }
        if (IsInteractiveSession())
        {
            printf_console("FMOD failed to initialize any audio devices, running on emulated software output with no "
                           "sound. Please check your audio drivers and/or hardware for malfunction.\n");
            m_EmulatedOutput = true;
        }
        else
        {
            printf_console("FMOD initialized on nosound output\n");
        }
    }

    if (!CheckInitStep(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                       "FMOD failed to setup master channel groups ... "))
        return false;

    AudioEffectHostState& host = GetAudioEffectHostState();
    int rate = 0;
    audiokit::SoundFormat format = audiokit::SOUND_FORMAT_NONE;
    int outputChannels = 0, inputChannels = 0;
    audiokit::Resampler resampler = audiokit::RESAMPLER_LINEAR;
    m_FMODSystem->getSoftwareFormat(&rate, &format, &outputChannels, &inputChannels, &resampler, nullptr);
    unsigned int blockLength = 0;
    int blockCount = 0;
    m_FMODSystem->getDSPBufferSize(&blockLength, &blockCount);
    host.sampleRate.store(rate, std::memory_order_relaxed);
    host.dspBufferSize.store(static_cast<int32_t>(blockLength), std::memory_order_relaxed);
    // The tick starts from the kit's own clock, and MasterDSPProcess counts on from there. This
    // has to happen before CreateMasterDSP puts the unit in the graph; a later store would
    // overwrite blocks already counted.
    host.dspTick.store(DSPClockOf(m_FMODSystem), std::memory_order_relaxed);

    CreateMasterDSP();
    if (!BuildChannelGroups())
        return false;
    RouteGlobalReverb();
    ApplyStoredSettings();
    m_SoundManager = ORVAN_NEW(SoundManager, kMemAudio, m_FMODSystem);
    RebuildScriptSampleBuffers();
    return true;
}

bool AudioManager::CreateMasterDSP()
{
    // Value-initialised, so what is not set below is zero. That also ends the name, as strncpy may
    // fill at most one byte less than the buffer.
    NativeEffectDefinition definition{};
    definition.structSize = sizeof(NativeEffectDefinition);
    definition.paramStructSize = sizeof(NativeEffectParameter);
    std::strncpy(definition.name, "MasterDSP", sizeof(definition.name) - 1);
    definition.process = &MasterDSPProcess;
    NativeEffectHandle handle;
    NativeEffectHandle::Create(handle, definition);
    m_MasterDSP = CreateNativeEffectInstance(handle, m_FMODSystem, &GetAudioEffectHostState(), nullptr, nullptr, nullptr);
    NativeEffectHandle::Reset(handle);
    if (m_MasterDSP == nullptr)
        return false;
    return AUDIO_KIT_CHECK(kAudioManagerSourcePath, m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));
}

// Builds two chains under the master group: FX_IgnoreVolume with FX_UseVolume below it, and
// NoFX_IgnoreVolume with NoFX_UseVolume below it. Sound in a UseVolume group therefore also passes
// through the IgnoreVolume group above it. All four groups are created first, because the links
// need both ends.
bool AudioManager::BuildChannelGroups()
{
    static const char* const kStep = "FMOD failed to setup channel groups ... ";
    if (!CheckInitStep(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), kStep) ||
        !CheckInitStep(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), kStep) ||
        !CheckInitStep(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), kStep) ||
        !CheckInitStep(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), kStep))
        return false;
    return CheckInitStep(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), kStep) &&
           CheckInitStep(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), kStep) &&
           CheckInitStep(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), kStep) &&
           CheckInitStep(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), kStep);
}

void AudioManager::ApplyStoredSettings()
{
    m_AppliedSampleRate = m_SampleRate;
    m_AppliedDSPBufferSize = m_DSPBufferSize;
    m_AppliedSpeakerMode = m_DefaultSpeakerMode;
    m_AppliedVirtualVoiceCount = m_VirtualVoiceCount;
    m_AppliedRealVoiceCount = m_RealVoiceCount;
}

// Makes one full attempt at opening an output. Speaker mode, block length, sample rate and voice
// count are set before init, because the kit takes them only while it is not initialised. On false
// the caller can try again with other arguments.
bool AudioManager::InitializeOutput(bool forceDriverRate, int outputType)
{
    CheckConsistency();
    if (m_DisableAudio)
        outputType = audiokit::OUTPUTTYPE_NOSOUND;
    const core::string selectStep = FormatString("FMOD was unable to select requested output: %d", outputType);
    if (!CheckInitStep(m_FMODSystem->setOutput(static_cast<audiokit::OutputType>(outputType)), selectStep.c_str()))
        return false;

    int driverCount = 0;
    if (!CheckInitStep(m_FMODSystem->getNumDrivers(&driverCount), "FMOD failed to get number of drivers ... ") ||
        driverCount < 1)
        return false;
    int driver = 0;
    if (!CheckInitStep(m_FMODSystem->getDriver(&driver), "FMOD failed to get driver the current driver ... "))
        return false;
    int driverRate = 0;
    audiokit::SpeakerMode driverSpeakerMode = audiokit::SPEAKERMODE_STEREO;
    if (!CheckInitStep(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, &driverRate, &driverSpeakerMode),
                       "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverSpeakerMode = driverSpeakerMode;

    ApplyStoredSettings();
    // Limits the mode to the driver's by comparing enum values, which relies on larger layouts
    // having larger values. STEREO_MATRIX is exempt and stays as requested.
    if (m_DriverSpeakerMode < m_AppliedSpeakerMode && m_AppliedSpeakerMode != audiokit::SPEAKERMODE_STEREO_MATRIX)
        m_AppliedSpeakerMode = m_DriverSpeakerMode;

    AudioSessionDriverData driverData = SessionDriverData();

    if (m_FMODSystem->setSpeakerMode(static_cast<audiokit::SpeakerMode>(m_AppliedSpeakerMode)) != audiokit::OK)
    {
        WarnAudio(FormatString("FMOD could not set speaker mode to the one specified in the project settings (%d). "
                               "Falling back to stereo.",
                               m_DefaultSpeakerMode));
        if (!CheckInitStep(m_FMODSystem->setSpeakerMode(audiokit::SPEAKERMODE_STEREO), "FMOD failed to set speaker mode ... "))
            return false;
    }

    unsigned int blockLength = 0;
    int blockCount = 0;
    if (!CheckInitStep(m_FMODSystem->getDSPBufferSize(&blockLength, &blockCount), "FMOD failed to get number of DSP buffers"))
        return false;
    // Remembers the kit's own block length from the first attempt, before anything is set. Later
    // attempts find a non-zero value and keep it, so a length set below cannot pass for the
    // default.
    if (m_DefaultDSPBufferSize == 0)
        m_DefaultDSPBufferSize = blockLength;
    // A setting of 0 means the kit's own length: if the kit reported 1024, then 0 gives 1024,
    // while a setting of 256 gives 256. The block count goes back as reported.
    const unsigned int wantedLength = m_DSPBufferSize != 0 ? static_cast<unsigned int>(m_DSPBufferSize) : m_DefaultDSPBufferSize;
    if (!CheckInitStep(m_FMODSystem->setDSPBufferSize(wantedLength, blockCount), "FMOD failed to set DSP Buffer size ... "))
        return false;

    if (!SetSampleRateWithFallbacks(forceDriverRate, driverRate))
        return false;

    if (!CheckInitStep(m_FMODSystem->setSoftwareChannels(m_AppliedRealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;
    if (!CheckInitStep(m_FMODSystem->init(m_AppliedVirtualVoiceCount, audiokit::INIT_NORMAL, &driverData),
                       "FMOD failed to initialize the output device."))
        return false;
    // The setting takes on the length reported after init, so a 0 becomes a real length from here
    // on. If the query fails, the old value stays and the attempt still succeeds.
    if (m_FMODSystem->getDSPBufferSize(&blockLength, &blockCount) == audiokit::OK)
        m_DSPBufferSize = static_cast<int32_t>(blockLength);
    return true;
}

// Stops at the first rate the kit accepts: custom, then the kit's current one, then the driver's.
// With a custom rate of 22050, a kit rate of 48000 and a driver rate of 44100, they are tried in
// that order. A custom rate of 0 starts at 48000, and forceDriverRate goes straight to 44100.
bool AudioManager::SetSampleRateWithFallbacks(bool forceDriverRate, int driverRate)
{
    int kitRate = 0;
    audiokit::SoundFormat format = audiokit::SOUND_FORMAT_NONE;
    int outputChannels = 0, inputChannels = 0;
    audiokit::Resampler resampler = audiokit::RESAMPLER_LINEAR;
    if (!CheckInitStep(m_FMODSystem->getSoftwareFormat(&kitRate, &format, &outputChannels, &inputChannels, &resampler, nullptr),
                       "FMOD failed to get software format ... "))
        return false;
    auto tryRate = [&](int rate) { return m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler); };

    if (!forceDriverRate)
    {
        if (m_AppliedSampleRate != 0)
        {
            if (tryRate(m_AppliedSampleRate) == audiokit::OK)
                return true;
            WarnAudio(FormatString("FMOD failed to set the software format to the custom sample rate %d, trying software "
                                   "fallback rate %d",
                                   m_AppliedSampleRate, kitRate));
        }
        if (tryRate(kitRate) == audiokit::OK)
            return true;
        WarnAudio(FormatString("FMOD failed to set the software format to the previously acquired software sample rate "
                               "%d, trying device driver's system output rate %d",
                               kitRate, driverRate));
    }
    WarnAudio(FormatString("Forced to initialize FMOD to to the device driver's system output rate %d, this may impact "
                           "performance and/or give inconsistent experiences compared to selected sample rate %d",
                           driverRate, m_AppliedSampleRate != 0 ? m_AppliedSampleRate : kitRate));
    return CheckInitStep(tryRate(driverRate), "FMOD failed to set the software format to the device driver's system output rate");
}

// Moves the "SFX Reverb" unit from beside the master group's head to below it. parent is the unit
// the head feeds, and target is the first input of the head's own first input. If either is
// missing, the graph stays as it was.
void AudioManager::RouteGlobalReverb()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    AUDIO_KIT_CHECK(kAudioManagerSourcePath, m_FMODSystem->update());
    audiokit::DSP* dspMaster = nullptr;
    AUDIO_KIT_CHECK(kAudioManagerSourcePath, m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster));
    if (dspMaster == nullptr)
        return;
    audiokit::DSP* parent = nullptr;
    AUDIO_KIT_CHECK(kAudioManagerSourcePath, dspMaster->getOutput(0, &parent, nullptr));
    audiokit::DSP* target = nullptr;
    AUDIO_KIT_CHECK(kAudioManagerSourcePath, dspMaster->getInput(0, &target, nullptr));
    if (target != nullptr)
    {
        audiokit::DSP* below = nullptr;
        AUDIO_KIT_CHECK(kAudioManagerSourcePath, target->getInput(0, &below, nullptr));
        target = below;
    }
    if (parent == nullptr || target == nullptr)
        return;
    int inputs = 0;
    AUDIO_KIT_CHECK(kAudioManagerSourcePath, parent->getNumInputs(&inputs));
    for (int i = 0; i < inputs; ++i)
    {
        audiokit::DSP* unit = nullptr;
        if (!AUDIO_KIT_CHECK(kAudioManagerSourcePath, parent->getInput(i, &unit, nullptr)) || unit == nullptr)
            continue;
        char name[32] = {};
        AUDIO_KIT_CHECK(kAudioManagerSourcePath, unit->getInfo(name, nullptr, nullptr, nullptr, nullptr));
        if (std::strcmp(name, "SFX Reverb") != 0)
            continue;
        // Drops the unit's outputs and keeps its inputs, so that it no longer feeds the old parent
        // once it is added under target.
        AUDIO_KIT_CHECK(kAudioManagerSourcePath, unit->disconnectAll(false, true));
        AUDIO_KIT_CHECK(kAudioManagerSourcePath, target->addInput(unit, nullptr));
    }
}

// Gives back what lives in the kit system, then closes it. m_FMODSystem itself stays, which is
// what lets InitializeSoundSystem start it again. The null tests let this run after a start-up
// that never got as far as the groups or the master unit.
void AudioManager::ShutdownSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    SaveAndReleaseScriptFilters();
    ReleaseSourceKitObjects();
    // Every listener's filters, enabled or not: their units live in the kit system that closes now.
    dynamic_array<Object*> listeners(kMemTempAlloc);
    CollectLiveObjectsOfType(AudioListener::GetClassTypeStatic(), listeners, false);
    for (Object* listener : listeners)
        static_cast<AudioListener*>(listener)->RemoveFilters();
    // Mixers lose their runtime but keep their constant, so each can build a new runtime on its
    // next use. The system must still be open here, since runtimes are destroyed against it.
    ForEachMixer([](AudioMixer& mixer) { mixer.ReleaseRuntime(); });
    if (m_HasRecorder)
    {
        m_FMODSystem->releaseOutputInstance(m_RecorderOutputType);
        m_HasRecorder = false;
    }
    ReleaseAudioSampleProviderChannels();
    // Walks pointers to the members, not copies, so each member is cleared as its group is
    // released.
    for (audiokit::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                           &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    // Forgotten but not released: this group came from getMasterChannelGroup and was not created
    // here.
    m_ChannelGroup_FMODMaster = nullptr;
    ORVAN_DELETE(m_SoundManager, kMemAudio);
    m_SoundManager = nullptr;
    m_FMODSystem->close();
}

// Listener and script filters come back only after InitializeSoundSystem, because they need the
// new system to live in. The output is autodetected, whatever type the previous start-up was
// given.
void AudioManager::RestartSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    ShutdownSoundSystem();
    InitializeSoundSystem(audiokit::OUTPUTTYPE_AUTODETECT);
    ForEachListener([](AudioListener& listener) { listener.ApplyFilters(); });
    RestoreScriptFilters();
    // Scripts hear of the restart within this call, through the configuration-change notification.
    m_ConfigurationChangePending = true;
    ProcessConfigurationChange();
}

// Switches to the driver whose 16-byte identity matches. If that driver is already current, it
// returns true and flags no change. False means that a query failed, that nothing matched or that
// the kit refused the driver.
bool AudioManager::SetOutputDevice(const uint8_t* identity)
{
    if (m_FMODSystem == nullptr)
        return false;
    static const uint8_t kZeros[16] = {};
    if (identity == nullptr || std::memcmp(identity, kZeros, 16) == 0)
    {
        std::memset(m_CurrentDevice, 0, sizeof(m_CurrentDevice));
        return m_FMODSystem->setDriver(0) == audiokit::OK;
    }
    int count = 0;
    int current = -1;
    if (m_FMODSystem->getNumDrivers(&count) != audiokit::OK || m_FMODSystem->getDriver(&current) != audiokit::OK)
        return false;
    audiokit::Guid guid{};
    static_assert(sizeof(guid) == 16, "a driver identity is 16 bytes");
    if (m_FMODSystem->getDriverInfo(current, nullptr, 0, &guid) == audiokit::OK && std::memcmp(&guid, identity, 16) == 0)
        return true;
    for (int i = 0; i < count; ++i)
    {
        if (m_FMODSystem->getDriverInfo(i, nullptr, 0, &guid) != audiokit::OK || std::memcmp(&guid, identity, 16) != 0)
            continue;
        const audiokit::Result r = m_FMODSystem->setDriver(i);
        if (r == audiokit::OK)
        {
            // The flags and m_CurrentDevice change only after the kit has accepted the driver, so
            // a refused switch leaves all three alone.
            m_ConfigurationChangePending = true;
            m_DeviceWasChanged = true;
            std::memcpy(m_CurrentDevice, identity, 16);
            return true;
        }
        if (r == audiokit::ERR_OUTPUT_INIT)
            m_FMODSystem->setDriver(current);
        return false;
    }
    return false;
}

// Records the wish without touching the kit. A non-null identity must point to at least
// sizeof(m_RequestedDevice) bytes.
void AudioManager::SetRequestedOutputDevice(const uint8_t* identity)
{
    if (identity != nullptr)
        std::memcpy(m_RequestedDevice, identity, sizeof(m_RequestedDevice));
    else
        std::memset(m_RequestedDevice, 0, sizeof(m_RequestedDevice));
}
