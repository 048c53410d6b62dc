#pragma once
// The kit's internal objects. Public pointers are handles: a handle lives until its System is
// released and points at its object only while the object lives, so calls on ended objects answer
// ERR_INVALID_HANDLE instead of touching freed memory. One recursive lock per System guards every
// object; a block is mixed under it, so a read callback calling back into the kit never waits.
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"
#include "Kits/AudioKit/KitMemory.h"
#include "Kits/AudioKit/Testing.h"
#include "Kits/AudioKit/WavFormat.h"

namespace audiokit::detail
{
struct SystemState;
struct SoundData;
struct ChannelData;
struct GroupData;
struct OggStream;
struct UnitData;
struct ConnectionData;

struct SoundHandle : Sound
{
    SystemState* owner = nullptr;
    SoundData* data = nullptr;
};
struct ChannelHandle : Channel
{
    SystemState* owner = nullptr;
    ChannelData* data = nullptr;
};
struct GroupHandle : ChannelGroup
{
    SystemState* owner = nullptr;
    GroupData* data = nullptr;
};
struct UnitHandle : DSP
{
    SystemState* owner = nullptr;
    std::atomic<UnitData*> data{nullptr};
    std::atomic<void*> userData{nullptr};
};
struct ConnectionHandle : DSPConnection
{
    SystemState* owner = nullptr;
    ConnectionData* data = nullptr;
};

struct SoundData
{
    SoundHandle* handle = nullptr;
    Mode mode = 0;
    std::atomic<int> openState{OPENSTATE_LOADING};
    Result openResult = OK;
    bool loadRunning = false;    // the loader thread is reading it now
    void* userData = nullptr;
    WavLayout layout;
    SoundType type = SOUND_TYPE_WAV;
    uint32_t frames = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    // Samples: decoded floats. Compressed samples: the raw data bytes. Streams: a window of raw bytes.
    KitVector<float, MEMORY_SAMPLEDATA> samples;
    KitVector<uint8_t, MEMORY_SAMPLEDATA> raw;
    KitVector<uint8_t, MEMORY_STREAM_FILE> window;
    uint32_t windowFirstFrame = 0;
    uint32_t windowFrames = 0;
    OggStream* oggStream = nullptr;    // a streamed Ogg sound's decoder; its window holds floats
    KitVector<float, MEMORY_STREAM_FILE> decodedWindow;
    void* file = nullptr;
    void* fileUserData = nullptr;
    uint64_t dataStart = 0;    // file position of the first data byte
    KitString path;
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    unsigned int streamBufferBytes = 16384;
    int suggestedType = 0;
    uint32_t rangeOffset = 0;
    uint32_t rangeLength = 0;
    int playingChannels = 0;

    bool IsStream() const { return (mode & MODE_CREATESTREAM) != 0; }
    // One frame of `layout.channels` floats; false when the data cannot be read.
    bool ReadFrame(uint32_t index, float* out);
};

struct ChannelData
{
    ChannelHandle* handle = nullptr;
    SoundData* sound = nullptr;
    GroupData* group = nullptr;
    int64_t position = 0;    // frames, 32.32 fixed point
    float frequency = 0.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    bool mute = false;
    bool paused = false;
    bool ended = false;
    bool delivering = false;    // its end callback is running
    bool isVirtual = false;
    int priority = 128;
    Mode mode = 0;
    bool delaySet[4] = {};
    unsigned int delayHi[4] = {};
    unsigned int delayLo[4] = {};
    ReverbChannelProperties reverb{};
    Vector position3D{};
    Vector velocity3D{};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    ChannelCallback callback = nullptr;
    void* userData = nullptr;
    uint64_t startOrder = 0;
    KitVector<UnitData*> effects;    // this voice's own units, in processing order
    // A voice playing a unit's output (playDSP): the unit, its channel count and the frames pulled from it
    // that the voice has not passed yet, the first of them at frame pulledFirst.
    UnitData* dspSource = nullptr;
    int dspChannels = 0;
    KitVector<float, MEMORY_DSP_BUFFER> pulled;
    int64_t pulledFirst = 0;
    int64_t pulledCount = 0;

    uint64_t Delay(int type) const { return uint64_t(delayHi[type]) << 32 | delayLo[type]; }
    bool Loops() const { return (mode & MODE_LOOP_NORMAL) != 0; }
};

enum class UnitKind
{
    Output,
    GroupHead,
    GroupMix,
    Custom,
};

struct ConnectionData
{
    ConnectionHandle* handle = nullptr;
    UnitData* input = nullptr;
    UnitData* output = nullptr;
    float mix = 1.0f;
};

struct UnitData
{
    UnitHandle* handle = nullptr;
    UnitKind kind = UnitKind::Custom;
    GroupData* group = nullptr;    // head and mix units
    DSPDescription description{};
    DSPState state{};
    KitVector<ConnectionData*> inputs;
    KitVector<ConnectionData*> outputs;
    KitVector<float, MEMORY_DSP_BUFFER> buffer;
    KitVector<float, MEMORY_DSP_BUFFER> scratch;
    KitVector<float> parameters;
    bool active = true;
    bool bypass = false;
    uint64_t processedBlock = UINT64_MAX;
};

struct GroupData
{
    GroupHandle* handle = nullptr;
    KitString name;
    UnitData* head = nullptr;
    UnitData* mix = nullptr;
    GroupData* parent = nullptr;
    KitVector<GroupData*> children;
    KitVector<ChannelData*> channels;
    float volume = 1.0f;
    float pitch = 1.0f;
    float audibility = 1.0f;
    bool mute = false;
};

struct SystemState
{
    System* system = nullptr;
    std::recursive_mutex lock;

    // Configuration (held until close).
    bool initialized = false;
    OutputType output = OUTPUTTYPE_AUTODETECT;
    OutputType openedOutput = OUTPUTTYPE_AUTODETECT;
    KitString outputFile;
    int driver = 0;
    SpeakerMode speakerMode = SPEAKERMODE_STEREO;
    unsigned int blockLength = 1024;
    int blockCount = 4;
    int sampleRate = 48000;
    int maxInputChannels = 8;
    Resampler resampler = RESAMPLER_LINEAR;
    int softwareChannels = 32;
    int maxChannels = 0;
    unsigned int streamBufferSize = 16384;
    TimeUnit streamBufferUnit = TIMEUNIT_RAWBYTES;
    int driverCategory = 0;
    unsigned char driverFlags[2] = {};
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    Vector listenerPosition{};
    Vector listenerVelocity{};    // kept for tests; nothing mixes by it
    Vector listenerForward{0.0f, 0.0f, 1.0f};
    Vector listenerUp{0.0f, 1.0f, 0.0f};

    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    SystemCallback systemCallback = nullptr;
    RolloffCallback rolloffCallback = nullptr;
    KitVector<const OutputDescription*> outputPlugins;
    KitVector<unsigned int> outputInstances;
    unsigned int nextOutputType = 100;

    testing::DeviceProfile profile;
    bool profileSet = false;
    bool deviceListChanged = false;

    // Objects. Handles live until release; data lives while the object does.
    KitVector<SoundHandle*> soundHandles;
    KitVector<ChannelHandle*> channelHandles;
    KitVector<GroupHandle*> groupHandles;
    KitVector<UnitHandle*> unitHandles;
    KitVector<ConnectionHandle*> connectionHandles;
    KitVector<SoundData*> sounds;
    KitVector<ChannelData*> channels;
    KitVector<GroupData*> groups;
    KitVector<UnitData*> units;
    KitVector<ChannelData*> endedChannels;    // ended in the mixer, reported at the next update
    UnitData* outputUnit = nullptr;
    GroupData* master = nullptr;
    uint64_t nextStartOrder = 0;

    // Mixing.
    uint64_t clock = 0;
    uint64_t blocksMixed = 0;
    KitVector<float, MEMORY_DSP_BUFFER> mixScratch;
    KitVector<float, MEMORY_DSP_BUFFER> frameA;
    KitVector<float, MEMORY_DSP_BUFFER> frameB;
    KitVector<float, MEMORY_DSP_BUFFER> gains;
    KitVector<float, MEMORY_DSP_BUFFER> voiceScratch;
    KitVector<ChannelData*> ranking;

    // Output pacing of the no-sound and WAV outputs: a mixer thread on the real clock, the update
    // itself in lock-step.
    pthread_t mixerThread{};
    bool mixerRunning = false;
    bool pacedInline = false;
    std::mutex pacingLock;
    std::condition_variable pacingWake;
    uint64_t blocksWanted = 0;
    uint64_t blocksDone = 0;
    bool pacingStop = false;
    bool lockStep = true;
    double clockStart = 0.0;
    testing::ClockSource clockSource = nullptr;
    void* clockContext = nullptr;
    bool clockLockStep = true;
    bool clockOverridden = false;
    FILE* waveFile = nullptr;
    bool deviceOpen = false;    // the host's sound device, for OUTPUTTYPE_HOSTDEVICE
    uint64_t waveDataBytes = 0;

    // Non-blocking opens.
    pthread_t loaderThread{};
    bool loaderRunning = false;
    bool loaderStop = false;
    bool loaderStepping = false;
    bool loadsHeld = false;
    std::condition_variable_any loaderWake;
    std::condition_variable_any loadFinished;
    KitVector<SoundData*> pendingLoads;

    // Test interface.
    std::atomic<bool> injectionArmed{false};
    std::vector<testing::Injection> injections;
    bool tracing = false;
    std::vector<testing::TraceEntry> trace;
    bool capturing = false;
    std::vector<float> capture;

    int OutputChannels() const;
    bool IsManual() const { return openedOutput == OUTPUTTYPE_MANUAL || openedOutput == OUTPUTTYPE_WAVWRITER_MANUAL; }

    // Object tables.
    UnitData* NewUnit(UnitKind kind);
    void DestroyUnit(UnitData* unit);
    GroupData* NewGroup(const char* name, GroupData* parent);
    void DestroyGroup(GroupData* group);
    void DestroySound(SoundData* sound);
    ConnectionData* Connect(UnitData* output, UnitData* input, float mix);
    void Disconnect(ConnectionData* connection);
    void SpliceOut(UnitData* unit);
    bool Feeds(const UnitData* from, const UnitData* to) const;
    void AttachGroup(GroupData* group, GroupData* parent);
    void DetachGroup(GroupData* group);
    void MoveChannel(ChannelData* channel, GroupData* group);
    void RemoveChannel(ChannelData* channel);
    // Ends a channel in the mixer: it stops sounding and is reported at the next update.
    void EndInMixer(ChannelData* channel);
    // Ends a channel and reports it now; call without holding the lock's callers in a block.
    void StopNow(ChannelData* channel);
    void DeliverEnd(ChannelData* channel, std::unique_lock<std::recursive_mutex>& held);

    // Mixing (MixGraph.cpp).
    void MixBlock(float* out);
    float* PullUnit(UnitData* unit);
    void MixGroupChannels(GroupData* group, float* into);
    void MixChannel(ChannelData* channel, float* into, bool audible);
    // The frames [first, last) of this block of a voice that plays a unit's output.
    void MixPulledFrames(ChannelData* channel, float* into, bool audible, uint64_t first, uint64_t last);
    // Pulls the unit's output until frame `frame` is held, at most one block length per read.
    bool PullSourceFrames(ChannelData* channel, int64_t frame, int64_t wanted);
    void RankVoices();
    float GroupPitch(const GroupData* group) const;
    float Audibility(const ChannelData* channel) const;
    void ChannelGains(const ChannelData* channel, float* gains) const;

    // Outputs (KitOutputs.cpp).
    Result OpenOutput();
    void CloseDevice();
    void CloseOutput();
    void PaceLockStep();
    void WriteBlock(const float* block);
    double ClockNow() const;

    // Loading (SoundLoading.cpp).
    static Result OpenSound(SoundData* sound);
    void StartLoader();
    void StopLoader();
    void StepLoads();
    void CloseSoundFile(SoundData* sound);
};

// The lock of the handle's owner, or nothing when the handle is null.
inline SystemState* OwnerOf(const void* handle, SystemState* owner)
{
    return handle ? owner : nullptr;
}
}

namespace audiokit::testing
{
// A new System takes the profile the test interface set for new systems, if any.
void ApplyProfileForNewSystems(detail::SystemState& s);
}
