#pragma once
// The audio kit: a software mixer with a system, sounds, channels, channel groups and DSP units.
//
//     audiokit::System* system = nullptr;
//     audiokit::System_Create(&system);
//     system->setOutput(audiokit::OUTPUTTYPE_NOSOUND);
//     system->init(512, audiokit::INIT_NORMAL, nullptr);
//     system->createSound("clip.wav", audiokit::MODE_CREATESAMPLE, nullptr, &sound);
//     system->playSound(audiokit::CHANNEL_FREE, sound, true, &channel);
//     channel->setPaused(false);
//     ... system->update() once per frame on the main thread ...
//     system->release();
//
// Every call answers a Result. Objects are handles owned by their System: a call on an object that
// ended (a channel after its end callback, a released unit or group) answers ERR_INVALID_HANDLE and
// touches nothing. Mixing is 32-bit float at the software rate, in blocks of the DSP buffer length;
// the DSP clock counts mixed frames since init. End callbacks and the device-list event run on the
// thread that calls System::update, except for Channel::stop, which reports before it returns.
#include <cstdint>

namespace audiokit
{
enum Result : int
{
    OK = 0,
    ERR_CHANNEL_ALLOC = 10,
    ERR_FILE_BAD = 19,
    ERR_FILE_EOF = 22,
    ERR_FILE_NOTFOUND = 23,
    ERR_FORMAT = 25,
    ERR_INITIALIZED = 28,
    ERR_INTERNAL = 33,
    ERR_INVALID_FLOAT = 35,
    ERR_INVALID_HANDLE = 36,
    ERR_INVALID_PARAM = 37,
    ERR_MEMORY = 43,
    ERR_NOTREADY = 54,
    ERR_OUTPUT_INIT = 60,
    ERR_UNINITIALIZED = 76,
    ERR_UNSUPPORTED = 80,
};
// The kit's text for a result code; "Unknown error." beyond the kit's codes.
// In parentheses, so the engine's logging macro of the same name never rewrites it.
const char* (ErrorString)(int result);

using Mode = unsigned int;
inline constexpr Mode MODE_DEFAULT = 0x0;
inline constexpr Mode MODE_LOOP_OFF = 0x01;
inline constexpr Mode MODE_LOOP_NORMAL = 0x02;
inline constexpr Mode MODE_2D = 0x08;
inline constexpr Mode MODE_3D = 0x10;
inline constexpr Mode MODE_HARDWARE = 0x20;
inline constexpr Mode MODE_SOFTWARE = 0x40;
inline constexpr Mode MODE_CREATESTREAM = 0x80;
inline constexpr Mode MODE_CREATESAMPLE = 0x100;
inline constexpr Mode MODE_CREATECOMPRESSEDSAMPLE = 0x200;
inline constexpr Mode MODE_ACCURATETIME = 0x4000;
inline constexpr Mode MODE_NONBLOCKING = 0x10000;

enum OpenState : int
{
    OPENSTATE_READY = 0,
    OPENSTATE_LOADING = 1,
    OPENSTATE_ERROR = 2,
};

enum DelayType : int
{
    DELAYTYPE_DSPCLOCK_START = 1,
    DELAYTYPE_DSPCLOCK_END = 2,
    DELAYTYPE_DSPCLOCK_PAUSE = 3,
};

enum TimeUnit : unsigned int
{
    TIMEUNIT_MS = 1,
    TIMEUNIT_PCM = 2,
    TIMEUNIT_PCMBYTES = 4,
    TIMEUNIT_RAWBYTES = 8,
};

enum OutputType : int
{
    OUTPUTTYPE_AUTODETECT = 0,
    OUTPUTTYPE_NOSOUND = 2,
    // A 32-bit float WAV file of the mix, paced like the no-sound output.
    OUTPUTTYPE_WAVWRITER = 3,
    // Nothing mixes until the test interface asks for blocks.
    OUTPUTTYPE_MANUAL = 4,
    // A WAV file of the blocks mixed through the test interface.
    OUTPUTTYPE_WAVWRITER_MANUAL = 5,
    // The host's sound device (SetDeviceOutput), fed each block as it is mixed; paced like the
    // no-sound output. Init answers ERR_OUTPUT_INIT when the host has no device to open.
    OUTPUTTYPE_HOSTDEVICE = 6,
};

enum SpeakerMode : int
{
    SPEAKERMODE_RAW = 0,
    SPEAKERMODE_MONO = 1,
    SPEAKERMODE_STEREO = 2,
    SPEAKERMODE_QUAD = 3,
    SPEAKERMODE_SURROUND = 4,
    SPEAKERMODE_5POINT1 = 5,
    SPEAKERMODE_7POINT1 = 6,
    SPEAKERMODE_STEREO_MATRIX = 7,
};
// Output channels a speaker mode mixes into (0 for an unknown mode).
int SpeakerModeChannels(int speakerMode);

enum SoundFormat : int
{
    SOUND_FORMAT_NONE = 0,
    SOUND_FORMAT_PCM8 = 1,
    SOUND_FORMAT_PCM16 = 2,
    SOUND_FORMAT_PCM24 = 3,
    SOUND_FORMAT_PCM32 = 4,
    SOUND_FORMAT_PCMFLOAT = 5,
};

enum SoundType : int
{
    SOUND_TYPE_UNKNOWN = 0,
    SOUND_TYPE_SAMPLEBANK = 8,
    SOUND_TYPE_OGGVORBIS = 14,
    SOUND_TYPE_WAV = 20,
};

enum Resampler : int
{
    RESAMPLER_NOINTERP = 0,
    RESAMPLER_LINEAR = 1,
};

enum ChannelIndex : int
{
    CHANNEL_FREE = -1,
    CHANNEL_REUSE = -2,
};

enum ChannelCallbackType : int
{
    CHANNEL_CALLBACKTYPE_END = 0,
};

enum SystemCallbackType : int
{
    SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
    SYSTEM_CALLBACKTYPE_THREADCREATED = 7,
};

enum DSPType : int
{
    DSP_TYPE_UNKNOWN = 0,
    DSP_TYPE_MIXER = 1,
};

using InitFlags = unsigned int;
inline constexpr InitFlags INIT_NORMAL = 0;

// Memory types handed to the allocation hooks; a block keeps its type from allocation to free.
using MemoryType = unsigned int;
inline constexpr MemoryType MEMORY_STREAM_FILE = 0x01;
inline constexpr MemoryType MEMORY_STREAM_DECODE = 0x02;
inline constexpr MemoryType MEMORY_SAMPLEDATA = 0x04;
inline constexpr MemoryType MEMORY_DSP_BUFFER = 0x08;
inline constexpr MemoryType MEMORY_NORMAL = 0x10;
inline constexpr MemoryType MEMORY_ALL = 0xFFFFFFFF;

struct Vector
{
    float x, y, z;
};

struct Guid
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

struct ReverbChannelProperties
{
    int direct;
    int room;
    unsigned int flags;
    void* connectionPoint;
};

using Caps = unsigned int;

namespace detail
{
struct SystemState;
}
class System;
namespace detail
{
SystemState& StateOf(System* system);
}

class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;

using MemoryAllocCallback = void* (*)(unsigned int size, MemoryType type, const char* source);
using MemoryReallocCallback = void* (*)(void* ptr, unsigned int size, MemoryType type, const char* source);
using MemoryFreeCallback = void (*)(void* ptr, MemoryType type, const char* source);

// Installs the allocation hooks for every later kit allocation, on any thread. Call it while no
// System exists; a pool is not supported (it answers ERR_UNSUPPORTED).
Result Memory_Initialize(void* pool, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, MemoryType typeFlags);
// The debug level is not reported by this kit: both answer ERR_UNSUPPORTED.
Result Debug_GetLevel(unsigned int* level);
Result Debug_SetLevel(unsigned int level);

using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                    void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                    void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned int position, void* userData);
using FileAsyncReadCallback = Result (*)(void* info, void* userData);
using FileAsyncCancelCallback = Result (*)(void* handle, void* userData);

using ChannelCallback = Result (*)(Channel* channel, ChannelCallbackType type, void* data1, void* data2);
using SystemCallback = Result (*)(System* system, SystemCallbackType type, void* data1, void* data2);
using RolloffCallback = float (*)(Channel* channel, float distance);

struct CreateSoundExInfo
{
    int cbsize;                 // must be sizeof(CreateSoundExInfo)
    unsigned int length;        // bytes of the file range to read (0 = to the end)
    unsigned int fileoffset;    // first byte of the range
    int numchannels;
    int defaultfrequency;
    int format;
    unsigned int decodebuffersize;
    int initialsubsound;
    int numsubsounds;
    int* inclusionlist;
    int inclusionlistnum;
    void* pcmreadcallback;
    void* pcmsetposcallback;
    void* nonblockcallback;
    const char* dlsname;
    const char* encryptionkey;
    int maxpolyphony;
    void* userdata;
    int suggestedsoundtype;
    void* useropen;
    void* userclose;
    void* userread;
    void* userseek;
    void* userasyncread;
    void* userasynccancel;
    int speakermap;
    void* initialsoundgroup;
    unsigned int initialseekposition;
    int initialseekpostype;
    int ignoresetfilesystem;
    int cddaforceaspi;
    unsigned int audioqueuepolicy;
    unsigned int minmidigranularity;
    int nonblockthreadid;
};
static_assert(sizeof(CreateSoundExInfo) == 216, "the creation record keeps its published size");

struct DSPState;
using DSPCreateCallback = Result (*)(DSPState* state);
using DSPReleaseCallback = Result (*)(DSPState* state);
using DSPResetCallback = Result (*)(DSPState* state);
using DSPReadCallback = Result (*)(DSPState* state, float* inBuffer, float* outBuffer, unsigned int length,
                                   int inChannels, int outChannels);
using DSPSetPositionCallback = Result (*)(DSPState* state, unsigned int position);
using DSPSetParamCallback = Result (*)(DSPState* state, int index, float value);
using DSPGetParamCallback = Result (*)(DSPState* state, int index, float* value, char* valueText);

struct DSPParameterDesc
{
    float min;
    float max;
    float defaultValue;
    char name[16];
    char label[16];
    const char* description;
};

struct DSPDescription
{
    char name[32];
    unsigned int version;
    int channels;    // 0: as many as the input
    DSPCreateCallback create;
    DSPReleaseCallback release;
    DSPResetCallback reset;
    DSPReadCallback read;
    DSPSetPositionCallback setPosition;
    int numParameters;
    DSPParameterDesc* paramDesc;
    DSPSetParamCallback setParameter;
    DSPGetParamCallback getParameter;
    void* config;
    int configWidth;
    int configHeight;
    void* userData;
};

struct DSPState
{
    DSP* instance;
    void* pluginData;
    unsigned short speakerMask;
};

// Output plug-in descriptions: registered and instantiated, never mixed into.
struct OutputDescription
{
    const char* name;
    unsigned int version;
    int polling;
    Result (*getNumDrivers)(void* state, int* numDrivers);
    Result (*getDriverName)(void* state, int id, char* name, int nameLength);
    Result (*getDriverCaps)(void* state, int id, Caps* caps);
    Result (*init)(void* state, int selectedDriver, InitFlags flags, int* outputRate, int outputChannels,
                   SoundFormat* outputFormat, int dspBufferLength, int dspNumBuffers, void* extraDriverData);
    Result (*close)(void* state);
    Result (*update)(void* state);
    Result (*getHandle)(void* state, void** handle);
    Result (*getPosition)(void* state, unsigned int* pcm);
    Result (*lock)(void* state, unsigned int offset, unsigned int length, void** ptr1, void** ptr2,
                   unsigned int* len1, unsigned int* len2);
    Result (*unlock)(void* state, void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
};

Result System_Create(System** system);
// What auto-detect opens: the output the host configured (a no-sound or WAV output), else nothing,
// and init answers ERR_OUTPUT_INIT.
void SetAutoDetectOutput(OutputType output, const char* waveFile);
// The sound device OUTPUTTYPE_HOSTDEVICE plays through, set by the host before any System opens it:
// open answers whether the device plays that many interleaved float channels at that rate; play
// takes each mixed block (on the mixer's thread).
struct DeviceOutputCalls
{
    bool (*open)(int rate, int channels) = nullptr;
    void (*play)(const float* samples, unsigned int frames) = nullptr;
    void (*close)() = nullptr;
};
void SetDeviceOutput(const DeviceOutputCalls& calls);

class System
{
public:
    Result release();
    Result close();
    Result getVersion(unsigned int* version);

    Result setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read,
                         FileSeekCallback seek, FileAsyncReadCallback asyncRead, FileAsyncCancelCallback asyncCancel,
                         int blockAlign);
    Result registerOutput(const OutputDescription* description, unsigned int* handle);
    Result createOutputInstance(unsigned int handle, unsigned int* outputType);
    Result releaseOutputInstance(unsigned int outputType);
    Result setStreamBufferSize(unsigned int size, TimeUnit unit);
    Result getStreamBufferSize(unsigned int* size, TimeUnit* unit);
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);

    Result setOutput(OutputType output);
    Result getOutput(OutputType* output);
    // The file the WAV outputs write; set before init.
    Result setOutputFileName(const char* path);
    Result getNumDrivers(int* count);
    Result getDriver(int* driver);
    Result setDriver(int driver);
    Result getDriverInfo(int id, char* name, int nameLength, Guid* guid);
    Result getDriverCaps(int id, Caps* caps, int* controlPanelRate, SpeakerMode* controlPanelSpeakerMode);
    Result setSpeakerMode(SpeakerMode mode);
    Result getSpeakerMode(SpeakerMode* mode);
    Result setDSPBufferSize(unsigned int length, int numBuffers);
    Result getDSPBufferSize(unsigned int* length, int* numBuffers);
    Result setSoftwareFormat(int sampleRate, SoundFormat format, int numOutputChannels, int maxInputChannels,
                             Resampler resampler);
    Result getSoftwareFormat(int* sampleRate, SoundFormat* format, int* numOutputChannels, int* maxInputChannels,
                             Resampler* resampler, int* bits);
    Result setSoftwareChannels(int count);
    Result getSoftwareChannels(int* count);
    Result init(int maxChannels, InitFlags flags, void* extraDriverData);

    Result update();
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    Result set3DListenerAttributes(int listener, const Vector* pos, const Vector* vel, const Vector* forward,
                                   const Vector* up);
    Result getDSPClock(unsigned int* hi, unsigned int* lo);
    Result getMasterChannelGroup(ChannelGroup** group);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result createSound(const char* nameOrData, Mode mode, CreateSoundExInfo* info, Sound** sound);
    Result playSound(int channelIndex, Sound* sound, bool paused, Channel** channel);
    // A voice that plays a custom unit's output: the unit's read runs with silence as its input, pulled at
    // the voice's frequency (the output rate at first) and resampled to the mix rate. It loops forever; it
    // ends when the unit is released.
    Result playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    // A built-in unit. This kit has one: DSP_TYPE_MIXER, which sums its inputs and passes them on;
    // every other type answers ERR_UNSUPPORTED.
    Result createDSPByType(DSPType type, DSP** dsp);
    Result getChannelsPlaying(int* count);

private:
    friend Result System_Create(System** system);
    friend detail::SystemState& detail::StateOf(System* system);
    detail::SystemState* m_Impl = nullptr;
};

class Sound
{
public:
    Result release();
    Result getSystemObject(System** system);
    Result getOpenState(OpenState* state, unsigned int* percentBuffered, bool* starving, bool* diskBusy);
    Result getNumSubSounds(int* count);
    Result getSubSound(int index, Sound** subSound);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result setLoopPoints(unsigned int start, TimeUnit startUnit, unsigned int end, TimeUnit endUnit);
    Result getLoopPoints(unsigned int* start, TimeUnit startUnit, unsigned int* end, TimeUnit endUnit);
    Result getLength(unsigned int* length, TimeUnit unit);
    Result getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits);
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result getMode(Mode* mode);

};

class Channel
{
public:
    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result getPan(float* pan);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPriority(int priority);
    Result getPriority(int* priority);
    Result setPosition(unsigned int position, TimeUnit unit);
    Result getPosition(unsigned int* position, TimeUnit unit);
    Result setDelay(DelayType type, unsigned int hi, unsigned int lo);
    Result getDelay(DelayType type, unsigned int* hi, unsigned int* lo);
    Result setReverbProperties(const ReverbChannelProperties* properties);
    Result getReverbProperties(ReverbChannelProperties* properties);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group);
    Result setCallback(ChannelCallback callback);
    Result set3DAttributes(const Vector* pos, const Vector* vel);
    Result get3DAttributes(Vector* pos, Vector* vel);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance);
    Result set3DPanLevel(float level);
    Result get3DPanLevel(float* level);
    Result set3DSpread(float angle);
    Result get3DSpread(float* angle);
    Result isPlaying(bool* playing);
    Result isVirtual(bool* isVirtual);
    // Runs the unit on this voice alone, after the units added before it, before the voice reaches its group.
    Result addDSP(DSP* dsp, DSPConnection** connection);
    Result setMode(Mode mode);
    Result getMode(Mode* mode);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result getCurrentSound(Sound** sound);
    Result getSystemObject(System** system);

};

class ChannelGroup
{
public:
    Result release();
    Result addGroup(ChannelGroup* group);
    Result getParentGroup(ChannelGroup** group);
    Result addDSP(DSP* dsp, DSPConnection** connection);
    Result getDSPHead(DSP** dsp);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    Result setAudibilityFactor(float factor);
    Result getAudibilityFactor(float* factor);
    Result getNumGroups(int* count);
    Result getGroup(int index, ChannelGroup** group);
    Result getNumChannels(int* count);
    Result getChannel(int index, Channel** channel);
    Result getName(char* name, int nameLength);
    Result getSystemObject(System** system);

};

class DSP
{
public:
    Result release();
    Result remove();
    Result addInput(DSP* input, DSPConnection** connection);
    Result disconnectFrom(DSP* target);
    Result disconnectAll(bool inputs, bool outputs);
    Result getNumInputs(int* count);
    Result getNumOutputs(int* count);
    Result getInput(int index, DSP** input, DSPConnection** connection);
    Result getOutput(int index, DSP** output, DSPConnection** connection);
    Result setActive(bool active);
    Result getActive(bool* active);
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value, char* valueText, int valueTextLength);
    Result getNumParameters(int* count);
    Result getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight);
    Result reset();
    // Lock-free: read callbacks call these on the mixer thread.
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result getSystemObject(System** system);

};

class DSPConnection
{
public:
    Result getInput(DSP** input);
    Result getOutput(DSP** output);
    Result setMix(float volume);
    Result getMix(float* volume);

};
}
