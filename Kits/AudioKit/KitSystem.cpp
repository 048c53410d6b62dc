/*
 * Runs a sound system's life from creation to release behind the public System calls, with its
 * data in a paired SystemState. A call takes the state's lock, usually lets EnterCall end it early
 * with an error, checks its arguments and then reads or changes the state. Output, speaker mode,
 * block size, format and software channels must be set before init, which opens the output and
 * builds the output unit and the master group. After that, playSound and playDSP add voices to the
 * master group, and update catches the mix up and delivers ended voices. close takes the graph
 * down so that init can run again; release closes, then frees the handles and the state.
 */
#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>

#include "Kits/AudioKit/KitCalls.h"
#include "Kits/AudioKit/KitObjects.h"

namespace audiokit
{
using namespace detail;

namespace
{
constexpr unsigned int kVersion = 0x00010000;
constexpr unsigned int kMinBlockLength = 64;
// Both limits are inclusive: setSoftwareFormat refuses 7999 and 192001 but takes 8000 and 192000.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

// The session record the platform passes to init: category, then two flag bytes.
struct DriverData
{
    int category;
    unsigned char forceSpeaker;
    unsigned char mixWithOthers;
};

// An output still set to autodetect falls through to the default and reads "No sound".
const char* DefaultDriverName(OutputType output)
{
    switch (output)
    {
    case OUTPUTTYPE_WAVWRITER:
    case OUTPUTTYPE_WAVWRITER_MANUAL: return "Wave file";
    case OUTPUTTYPE_MANUAL: return "Manual";
    case OUTPUTTYPE_HOSTDEVICE: return "Sound device";
    default: return "No sound";
    }
}

// Stable per name: two FNV-1a hashes with different offsets fill the 16 bytes.
Guid GuidForName(const char* name)
{
    uint64_t a = 0xcbf29ce484222325ull;
    // The second offset is the first with its 32-bit halves swapped, so the two hashes start apart
    // and differ although they read the same characters.
    uint64_t b = 0x84222325cbf29ce4ull;
    for (; *name; ++name)
    {
        const unsigned char c = static_cast<unsigned char>(*name);
        // FNV-1a mixes the byte in before it multiplies. The product wraps at 64 bits, which
        // unsigned arithmetic defines, so the result is repeatable.
        a = (a ^ c) * 0x100000001b3ull;
        b = (b ^ c) * 0x100000001b3ull;
    }
    // The first hash fills data1, data2 and data3 (4 + 2 + 2 bytes), the second fills data4. The
    // bytes are taken in memory order, so the split depends on the machine's byte order.
    uint8_t bytes[16];
    std::memcpy(bytes, &a, 8);
    std::memcpy(bytes + 8, &b, 8);
    Guid guid;
    std::memcpy(&guid.data1, bytes, 4);
    std::memcpy(&guid.data2, bytes + 4, 2);
    std::memcpy(&guid.data3, bytes + 6, 2);
    std::memcpy(guid.data4, bytes + 8, 8);
    return guid;
}

int DriverCount(const SystemState& s)
{
    // A profile with an empty driver list gives 0, and then no driver index passes the range
    // checks of the calls below.
    if (s.profileSet)
        return static_cast<int>(s.profile.drivers.size());
    return 1;
}

// The profile's devices, or the output's own single driver.
const char* DriverName(const SystemState& s, int index)
{
    // The index is not checked here; the caller must have compared it with DriverCount first.
    if (s.profileSet)
        return s.profile.drivers[static_cast<size_t>(index)].name.c_str();
    // Before init this names the configured output, afterwards the one really opened, so the name
    // of driver 0 can change when autodetection is resolved.
    return DefaultDriverName(s.initialized ? s.openedOutput : s.output);
}

// The value OUTPUTTYPE_AUTODETECT means that nothing has been configured; init then fails for a
// system that asks for autodetection.
OutputType g_AutoDetectOutput = OUTPUTTYPE_AUTODETECT;
// Process configuration set by the host before any System exists.
std::string g_AutoDetectFile;
// Guards the output and its file as a pair. init takes it while it holds a system's lock, so code
// that holds this one must not go on to take a system's lock.
std::mutex g_AutoDetectLock;
}

// The 0 for an unknown mode doubles as the validity test in setSpeakerMode.
int SpeakerModeChannels(int speakerMode)
{
    switch (speakerMode)
    {
    case SPEAKERMODE_MONO: return 1;
    case SPEAKERMODE_STEREO: return 2;
    case SPEAKERMODE_QUAD: return 4;
    case SPEAKERMODE_SURROUND: return 5;
    case SPEAKERMODE_5POINT1: return 6;
    case SPEAKERMODE_7POINT1: return 8;
    case SPEAKERMODE_STEREO_MATRIX: return 2;
    default: return 0;
    }
}

// Takes effect at the next init of a system whose output is autodetect; a running system keeps
// what it opened. A null path clears the file.
void SetAutoDetectOutput(OutputType output, const char* waveFile)
{
    std::lock_guard guard(g_AutoDetectLock);
    g_AutoDetectOutput = output;
    g_AutoDetectFile = waveFile ? waveFile : "";
}

namespace detail
{
SystemState& StateOf(System* system)
{
    return *system->m_Impl;
}
}

Result System_Create(System** system)
{
    // The out-pointer is written on success alone; after an error the caller's variable still
    // holds its old value.
    if (!system)
        return ERR_INVALID_PARAM;
    auto* created = KitNew<System>();
    auto* state = KitNew<SystemState>();
    if (!created || !state)
    {
        KitDelete(created);
        KitDelete(state);
        return ERR_MEMORY;
    }
    created->m_Impl = state;
    state->system = created;
    // The profile is applied before the caller gets the pointer, so even the first call on the new
    // system runs under it.
    testing::ApplyProfileForNewSystems(*state);
    // Balanced by the -1 in release.
    CountSystem(1);
    *system = created;
    return OK;
}

Result System::release()
{
    // close takes the lock itself and has to let go of it for the mixer thread, so it must run
    // before this method locks.
    close();
    SystemState* s = m_Impl;
    {
        Held held(s->lock);
        // Takes whatever units close left. The loop ends because DestroyUnit removes the unit from
        // the list.
        while (!s->units.empty())
            s->DestroyUnit(s->units.back());
        // The handles are freed with the system, so a sound, channel, group, unit or connection
        // pointer that the game has kept must not be used after release.
        for (auto* h : s->soundHandles)
            KitDelete(h);
        for (auto* h : s->channelHandles)
            KitDelete(h);
        for (auto* h : s->groupHandles)
            KitDelete(h);
        for (auto* h : s->unitHandles)
            KitDelete(h);
        for (auto* h : s->connectionHandles)
            KitDelete(h);
    }
    // The lock is a member of the state, so the block above ends, and unlocks, before the state is
    // deleted.
    KitDelete(s);
    KitDelete(this);
    CountSystem(-1);
    return OK;
}

// Works on a system that was never initialised too: the loops find empty lists and the output
// steps test what is open. The order runs from users to used: voices, sounds, custom units,
// groups, output unit.
Result System::close()
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::close"))
        return r;
    // CloseOutput joins the mixer thread, which needs this lock for each block it mixes, and then
    // takes the lock itself. Holding it here would leave both threads waiting for each other.
    held.unlock();
    s.CloseOutput();
    s.StopLoader();
    held.lock();
    // Channels still playing end now; their callbacks run here, on the closing thread.
    while (!s.channels.empty())
    {
        ChannelData* channel = s.channels.back();
        // Marked before the end is delivered, so getChannelsPlaying does not count this voice if
        // the callback asks.
        channel->ended = true;
        s.DeliverEnd(channel, held);
    }
    // Sounds go after the channels because a channel keeps a plain pointer to the sound it plays.
    while (!s.sounds.empty())
        s.DestroySound(s.sounds.back());
    // Walks backwards by index because units are removed on the way. The test compares before it
    // decrements, so an unsigned index of 0 ends the loop instead of wrapping.
    for (size_t i = s.units.size(); i-- > 0;)
    {
        UnitData* unit = s.units[i];
        if (unit->kind != UnitKind::Custom)
            continue;
        // The unit's own release callback runs first, while its state pointer is still there to be
        // freed.
        if (unit->description.release)
            unit->description.release(&unit->state);
        s.DestroyUnit(unit);
        // Keeps the index inside the shortened list. With 5 units and number 4 destroyed, i stays
        // 4 and the next turn looks at 3; if the size had dropped to 2, i becomes 2 and the next
        // turn looks at 1.
        i = std::min(i, s.units.size());
    }
    while (!s.groups.empty())
    {
        GroupData* group = s.groups.back();
        // Cleared before the group goes, so the state never points at a destroyed master.
        if (group == s.master)
            s.master = nullptr;
        s.DestroyGroup(group);
    }
    // Null when init never got as far as building the graph.
    if (s.outputUnit)
    {
        s.DestroyUnit(s.outputUnit);
        s.outputUnit = nullptr;
    }
    // The entries point at channels that no longer exist by now.
    s.endedChannels.clear();
    // From here the setters that refuse a running system work again, and init may be called anew.
    s.initialized = false;
    return OK;
}

Result System::getVersion(unsigned int* version)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getVersion"))
        return r;
    if (!version)
        return ERR_INVALID_PARAM;
    *version = kVersion;
    return OK;
}

Result System::setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read,
                             FileSeekCallback seek, FileAsyncReadCallback asyncRead,
                             FileAsyncCancelCallback asyncCancel, int blockAlign)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setFileSystem", blockAlign))
        return r;
    // Asynchronous reading is refused outright, before the other callbacks are looked at, and the
    // callbacks set earlier stay in place.
    if (asyncRead || asyncCancel)
        return ERR_UNSUPPORTED;
    // open and read come together or not at all, and open also needs close and seek. Four nulls
    // pass and clear the callbacks; open and read without seek are refused.
    if ((open == nullptr) != (read == nullptr) || (open && (!close || !seek)))
        return ERR_INVALID_PARAM;
    s.fileOpen = open;
    s.fileClose = close;
    s.fileRead = read;
    s.fileSeek = seek;
    return OK;
}

Result System::registerOutput(const OutputDescription* description, unsigned int* handle)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::registerOutput", description && description->name ? description->name : ""))
        return r;
    if (!description || !handle)
        return ERR_INVALID_PARAM;
    // The handle is the position in this list, so the first registration gets 0 and the next 1.
    s.outputPlugins.push_back(description);
    *handle = static_cast<unsigned int>(s.outputPlugins.size() - 1);
    return OK;
}

Result System::createOutputInstance(unsigned int handle, unsigned int* outputType)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::createOutputInstance", handle))
        return r;
    // The handle is only checked for existence; the new instance gets the next free type number
    // whichever plug-in it names.
    if (handle >= s.outputPlugins.size() || !outputType)
        return ERR_INVALID_PARAM;
    *outputType = s.nextOutputType++;
    // Remembered so that setOutput can tell a plug-in's type from an unknown number and answer
    // ERR_UNSUPPORTED for it.
    s.outputInstances.push_back(*outputType);
    return OK;
}

Result System::releaseOutputInstance(unsigned int outputType)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::releaseOutputInstance", outputType))
        return r;
    // A type already released is no longer in the list, so a second release gets
    // ERR_INVALID_PARAM.
    auto it = std::find(s.outputInstances.begin(), s.outputInstances.end(), outputType);
    if (it == s.outputInstances.end())
        return ERR_INVALID_PARAM;
    s.outputInstances.erase(it);
    return OK;
}

Result System::setStreamBufferSize(unsigned int size, TimeUnit unit)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setStreamBufferSize", size, unit))
        return r;
    // Size and unit are stored as a pair without conversion, so a size of 200 with TIMEUNIT_MS is
    // handed back as 200 and TIMEUNIT_MS.
    if (size == 0 || (unit != TIMEUNIT_RAWBYTES && unit != TIMEUNIT_PCM && unit != TIMEUNIT_PCMBYTES &&
                      unit != TIMEUNIT_MS))
        return ERR_INVALID_PARAM;
    s.streamBufferSize = size;
    s.streamBufferUnit = unit;
    return OK;
}

Result System::getStreamBufferSize(unsigned int* size, TimeUnit* unit)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (size)
        *size = s.streamBufferSize;
    if (unit)
        *unit = s.streamBufferUnit;
    return OK;
}

Result System::setCallback(SystemCallback callback)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setCallback"))
        return r;
    // Called from update with the lock released; null turns the notification off.
    s.systemCallback = callback;
    return OK;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::set3DRolloffCallback"))
        return r;
    s.rolloffCallback = callback;
    return OK;
}

Result System::setOutput(OutputType output)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setOutput", static_cast<int>(output)))
        return r;
    if (s.initialized)
        return ERR_INITIALIZED;
    // Must come before the switch, whose default would report these numbers as invalid.
    if (std::find(s.outputInstances.begin(), s.outputInstances.end(), static_cast<unsigned int>(output)) !=
        s.outputInstances.end())
        return ERR_UNSUPPORTED;    // plug-in outputs are created, never mixed into
    switch (output)
    {
    case OUTPUTTYPE_AUTODETECT:
    case OUTPUTTYPE_NOSOUND:
    case OUTPUTTYPE_WAVWRITER:
    case OUTPUTTYPE_MANUAL:
    case OUTPUTTYPE_WAVWRITER_MANUAL:
    // Only the choice is stored; nothing is opened until init.
    case OUTPUTTYPE_HOSTDEVICE: s.output = output; return OK;
    default: return ERR_INVALID_PARAM;
    }
}

// Before init this gives the setting, afterwards the opened output: a system left on autodetect
// with OUTPUTTYPE_NOSOUND configured reports autodetect first and no sound later.
Result System::getOutput(OutputType* output)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (!output)
        return ERR_INVALID_PARAM;
    *output = s.initialized ? s.openedOutput : s.output;
    return OK;
}

Result System::setOutputFileName(const char* path)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setOutputFileName", path ? path : ""))
        return r;
    if (s.initialized)
        return ERR_INITIALIZED;
    // The wave writers need a path and OpenOutput fails on an empty one. With autodetect, a name
    // set here wins over the process-wide file.
    s.outputFile = path ? path : "";
    return OK;
}

Result System::getNumDrivers(int* count)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getNumDrivers"))
        return r;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = DriverCount(s);
    return OK;
}

Result System::getDriver(int* driver)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getDriver"))
        return r;
    if (!driver)
        return ERR_INVALID_PARAM;
    *driver = s.driver;
    return OK;
}

Result System::setDriver(int driver)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setDriver", driver))
        return r;
    // Without a profile there is one driver, so 0 is the sole index that passes.
    if (driver < 0 || driver >= DriverCount(s))
        return ERR_INVALID_PARAM;
    // After init the output reopens on the new device; a refusal keeps the current one usable.
    if (s.initialized && s.profileSet && s.profile.setDriverFails)
        return ERR_OUTPUT_INIT;
    s.driver = driver;
    return OK;
}

Result System::getDriverInfo(int id, char* name, int nameLength, Guid* guid)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getDriverInfo", id))
        return r;
    if (id < 0 || id >= DriverCount(s))
        return ERR_INVALID_PARAM;
    // snprintf cuts the name to fit and still ends it with a zero: "Manual" with a length of 5
    // arrives as "Manu".
    if (name && nameLength > 0)
        std::snprintf(name, static_cast<size_t>(nameLength), "%s", DriverName(s, id));
    // Hashed from the full name, not the shortened copy, so the buffer length does not change it.
    // Two drivers with the same name get the same value.
    if (guid)
        *guid = GuidForName(DriverName(s, id));
    return OK;
}

Result System::getDriverCaps(int id, Caps* caps, int* controlPanelRate, SpeakerMode* controlPanelSpeakerMode)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getDriverCaps", id))
        return r;
    if (id < 0 || id >= DriverCount(s))
        return ERR_INVALID_PARAM;
    // Each out-pointer may be null. Without a profile the answers are no capability bits, 48000 Hz
    // and stereo.
    if (caps)
        *caps = s.profileSet ? s.profile.caps : 0;
    if (controlPanelRate)
        *controlPanelRate = s.profileSet ? s.profile.controlPanelRate : 48000;
    if (controlPanelSpeakerMode)
        *controlPanelSpeakerMode = s.profileSet ? s.profile.controlPanelSpeakerMode : SPEAKERMODE_STEREO;
    return OK;
}

Result System::setSpeakerMode(SpeakerMode mode)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setSpeakerMode", static_cast<int>(mode)))
        return r;
    if (s.initialized)
        return ERR_INITIALIZED;
    if (SpeakerModeChannels(mode) == 0)
        return ERR_INVALID_PARAM;
    // A profile can refuse a mode that is valid in itself. This reads as an output failure, not a
    // bad argument, and the previous mode stays.
    if (s.profileSet && std::find(s.profile.refusedSpeakerModes.begin(), s.profile.refusedSpeakerModes.end(),
                                  static_cast<int>(mode)) != s.profile.refusedSpeakerModes.end())
        return ERR_OUTPUT_INIT;
    s.speakerMode = mode;
    return OK;
}

Result System::getSpeakerMode(SpeakerMode* mode)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (!mode)
        return ERR_INVALID_PARAM;
    *mode = s.speakerMode;
    return OK;
}

Result System::setDSPBufferSize(unsigned int length, int numBuffers)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setDSPBufferSize", length, numBuffers))
        return r;
    if (s.initialized)
        return ERR_INITIALIZED;
    // Too long is an error, too short is not: a length of 32 passes here and is raised to 64
    // below, while 1000 is kept as it is.
    if (numBuffers < 2 || length > 65536)
        return ERR_INVALID_PARAM;
    // Units rely on blocks of at least 64 frames; the actual length is what getDSPBufferSize reports.
    s.blockLength = std::max(length, kMinBlockLength);
    s.blockCount = numBuffers;
    return OK;
}

Result System::getDSPBufferSize(unsigned int* length, int* numBuffers)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getDSPBufferSize"))
        return r;
    if (length)
        *length = s.blockLength;
    if (numBuffers)
        *numBuffers = s.blockCount;
    return OK;
}

Result System::setSoftwareFormat(int sampleRate, SoundFormat format, int numOutputChannels, int maxInputChannels,
                                 Resampler resampler)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setSoftwareFormat", sampleRate, static_cast<int>(format),
                             numOutputChannels, maxInputChannels, static_cast<int>(resampler)))
        return r;
    if (s.initialized)
        return ERR_INITIALIZED;
    if (sampleRate < kMinRate || sampleRate > kMaxRate || format != SOUND_FORMAT_PCMFLOAT || numOutputChannels < 0 ||
        numOutputChannels > 8 || maxInputChannels < 1 || maxInputChannels > 8 ||
        (resampler != RESAMPLER_LINEAR && resampler != RESAMPLER_NOINTERP))
        return ERR_INVALID_PARAM;
    // An empty list of accepted rates means that the profile sets no limit beyond the range above.
    if (s.profileSet && !s.profile.acceptedRates.empty() &&
        std::find(s.profile.acceptedRates.begin(), s.profile.acceptedRates.end(), sampleRate) ==
            s.profile.acceptedRates.end())
        return ERR_OUTPUT_INIT;
    s.sampleRate = sampleRate;
    s.maxInputChannels = maxInputChannels;
    s.resampler = resampler;
    return OK;
}

Result System::getSoftwareFormat(int* sampleRate, SoundFormat* format, int* numOutputChannels,
                                 int* maxInputChannels, Resampler* resampler, int* bits)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getSoftwareFormat"))
        return r;
    if (sampleRate)
        *sampleRate = s.sampleRate;
    if (format)
        *format = SOUND_FORMAT_PCMFLOAT;
    // The same count with which the output is opened and its mix buffer sized.
    if (numOutputChannels)
        *numOutputChannels = s.OutputChannels();
    if (maxInputChannels)
        *maxInputChannels = s.maxInputChannels;
    if (resampler)
        *resampler = s.resampler;
    if (bits)
        *bits = 32;
    return OK;
}

Result System::setSoftwareChannels(int count)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::setSoftwareChannels", count))
        return r;
    if (s.initialized)
        return ERR_INITIALIZED;
    if (count < 0 || count > 4095)
        return ERR_INVALID_PARAM;
    // Not the limit on voices: playSound and playDSP compare with the maxChannels given to init.
    s.softwareChannels = count;
    return OK;
}

Result System::getSoftwareChannels(int* count)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (!count)
        return ERR_INVALID_PARAM;
    *count = s.softwareChannels;
    return OK;
}

Result System::init(int maxChannels, InitFlags flags, void* extraDriverData)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::init", maxChannels, flags))
        return r;
    if (s.initialized)
        return ERR_INITIALIZED;
    if (maxChannels < 0 || maxChannels > 4095)
        return ERR_INVALID_PARAM;
    if (s.profileSet && s.profile.initFails)
        return ERR_OUTPUT_INIT;
    // Autodetection is resolved in local copies, so s.output keeps the setting and a later init
    // resolves it afresh.
    OutputType output = s.output;
    KitString file = s.outputFile;
    if (output == OUTPUTTYPE_AUTODETECT)
    {
        std::lock_guard guard(g_AutoDetectLock);
        if (g_AutoDetectOutput == OUTPUTTYPE_AUTODETECT)
            return ERR_OUTPUT_INIT;    // no device is configured on this machine
        output = g_AutoDetectOutput;
        // The process-wide file only fills in for a system that has no file name of its own.
        if (file.empty())
            file = g_AutoDetectFile.c_str();
    }
    if (extraDriverData)
    {
        DriverData data;
        // Copied byte by byte because the pointer's alignment is unknown. The caller's record must
        // be at least as long as the structure, padding included.
        std::memcpy(&data, extraDriverData, sizeof(data));
        s.driverCategory = data.category;
        s.driverFlags[0] = data.forceSpeaker;
        s.driverFlags[1] = data.mixWithOthers;
    }
    // OpenOutput reads the type and the path from the state, so both must be stored before it is
    // called.
    s.openedOutput = output;
    s.outputFile = file;
    s.maxChannels = maxChannels;
    s.clock = 0;
    s.blocksMixed = 0;
    // May start the mixer thread at once. That thread needs the lock held here before it can mix,
    // so its first block waits until the graph below is complete. On failure initialized stays
    // false and init can be tried again.
    if (Result r = s.OpenOutput())
        return r;
    s.outputUnit = s.NewUnit(UnitKind::Output);
    std::snprintf(s.outputUnit->description.name, sizeof(s.outputUnit->description.name), "Output");
    s.master = s.NewGroup("master", nullptr);
    // Joins the master group's head unit to the output unit at a level of 1, which leaves the mix
    // unchanged.
    s.Connect(s.outputUnit, s.master->head, 1.0f);
    s.initialized = true;
    return OK;
}

Result System::update()
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::update"))
        return r;
    if (!s.initialized)
        return ERR_UNINITIALIZED;
    // In lock-step the due blocks are mixed on this thread, and the mixing takes the lock once per
    // block. With a mixer thread running, PaceLockStep returns at once.
    held.unlock();
    s.PaceLockStep();
    held.lock();
    s.StepLoads();
    // The front is read again each time, since DeliverEnd gets the lock guard and the list may
    // change meanwhile. The loop relies on DeliverEnd taking the channel off the list.
    while (!s.endedChannels.empty())
        s.DeliverEnd(s.endedChannels.front(), held);
    if (s.deviceListChanged)
    {
        // Cleared before the callback, so a change that arrives while it runs is reported by the
        // next update. Without a callback the change is dropped.
        s.deviceListChanged = false;
        if (SystemCallback callback = s.systemCallback)
        {
            // Unlocked so that the callback may call back into the system; the pointer was copied
            // first because it can be replaced once the lock is gone.
            held.unlock();
            callback(this, SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
            held.lock();
        }
    }
    return OK;
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::set3DSettings", dopplerScale, distanceFactor, rolloffScale))
        return r;
    // Written as negated comparisons so that NaN, for which each comparison is false, is refused
    // too. A distance factor of 0 is refused, while the other two may be 0.
    if (!(dopplerScale >= 0.0f) || !(distanceFactor > 0.0f) || !(rolloffScale >= 0.0f))
        return ERR_INVALID_PARAM;
    s.dopplerScale = dopplerScale;
    s.distanceFactor = distanceFactor;
    s.rolloffScale = rolloffScale;
    return OK;
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (dopplerScale)
        *dopplerScale = s.dopplerScale;
    if (distanceFactor)
        *distanceFactor = s.distanceFactor;
    if (rolloffScale)
        *rolloffScale = s.rolloffScale;
    return OK;
}

Result System::set3DListenerAttributes(int listener, const Vector* pos, const Vector* vel, const Vector* forward,
                                       const Vector* up)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::set3DListenerAttributes", listener))
        return r;
    if (listener != 0)
        return ERR_INVALID_PARAM;
    // A null vector leaves the stored one alone, so a position by itself moves the listener
    // without turning it.
    if (pos)
        s.listenerPosition = *pos;
    // No Doppler: the velocity is only kept.
    if (vel)
        s.listenerVelocity = *vel;
    if (forward)
        s.listenerForward = *forward;
    if (up)
        s.listenerUp = *up;
    return OK;
}

Result System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getDSPClock"))
        return r;
    // The 64-bit sample clock in two halves: 0x100000005 gives hi 1 and lo 5. Both come from one
    // locked call, so they belong together; two separate calls could straddle a carry.
    if (hi)
        *hi = static_cast<unsigned int>(s.clock >> 32);
    if (lo)
        *lo = static_cast<unsigned int>(s.clock);
    return OK;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::getMasterChannelGroup"))
        return r;
    if (!group)
        return ERR_INVALID_PARAM;
    // The master group exists between init and close only.
    if (!s.initialized)
        return ERR_UNINITIALIZED;
    *group = s.master->handle;
    return OK;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::createChannelGroup", name ? name : ""))
        return r;
    if (!group)
        return ERR_INVALID_PARAM;
    if (!s.initialized)
        return ERR_UNINITIALIZED;
    *group = s.NewGroup(name, s.master)->handle;
    return OK;
}

Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::createDSP", description ? description->name : ""))
        return r;
    // Zero channels is allowed and means that playDSP uses the output's channel count. A parameter
    // count above 0 needs its table, because the defaults are read from it below.
    if (!description || !dsp || description->numParameters < 0 || description->channels < 0 ||
        description->channels > 8 || (description->numParameters > 0 && !description->paramDesc))
        return ERR_INVALID_PARAM;
    UnitData* unit = s.NewUnit(UnitKind::Custom);
    unit->description = *description;
    // The caller's name may fill the whole array without a final zero, so one is forced.
    unit->description.name[sizeof(unit->description.name) - 1] = '\0';
    unit->handle->userData.store(description->userData);
    // The values start at their defaults before create runs.
    for (int i = 0; i < description->numParameters; ++i)
        unit->parameters.push_back(description->paramDesc[i].defaultValue);
    if (description->create)
    {
        if (Result r = description->create(&unit->state))
        {
            // When create fails, the handle is detached before its unit is destroyed, so it never
            // points at freed memory. The caller gets the callback's own error and *dsp is not
            // written.
            unit->handle->data.store(nullptr);
            s.DestroyUnit(unit);
            return r;
        }
    }
    *dsp = unit->handle;
    return OK;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::createDSPByType", static_cast<int>(type)))
        return r;
    // Cleared before the type is checked, so an unsupported type leaves the caller with null, not
    // an old pointer.
    if (dsp)
        *dsp = nullptr;
    if (!dsp)
        return ERR_INVALID_PARAM;
    if (type != DSP_TYPE_MIXER)
        return ERR_UNSUPPORTED;
    // A unit without a read callback: the graph sums its inputs into it and passes them on unchanged.
    UnitData* unit = s.NewUnit(UnitKind::Custom);
    std::strncpy(unit->description.name, "Mixer", sizeof(unit->description.name) - 1);
    *dsp = unit->handle;
    return OK;
}

namespace
{
// What both ways of starting a voice check first: the out-pointer cleared, the index, the initialised system.
Result CheckPlayCall(const SystemState& s, int channelIndex, Channel** channel)
{
    if (channel)
        *channel = nullptr;
    // Of the negative indexes only CHANNEL_FREE and CHANNEL_REUSE pass. The index picks no slot:
    // both callers append a new voice.
    if (!channel || (channelIndex < 0 && channelIndex != CHANNEL_FREE && channelIndex != CHANNEL_REUSE))
        return ERR_INVALID_PARAM;
    if (!s.initialized)
        return ERR_UNINITIALIZED;
    return OK;
}

// A new voice in the master group with its handle; the caller gives it its source.
ChannelData* NewVoice(SystemState& s, bool paused, float frequency, Channel** channel)
{
    // Needs an initialised system with room for one more voice; the callers check both first.
    // Handle and voice point at each other.
    auto* created = KitNew<ChannelData>();
    auto* handle = KitNew<ChannelHandle>();
    handle->owner = &s;
    handle->data = created;
    created->handle = handle;
    created->paused = paused;
    created->frequency = frequency;
    // Grows by one per voice, so comparing two values tells which voice started first.
    created->startOrder = s.nextStartOrder++;
    // On the host's virtual clock the mix stands at a block's start, up to a block before the game's time:
    // the voice starts at the sample of the time it was asked for.
    if (s.pacedInline && !s.clockOverridden)
    {
        const double elapsed = s.ClockNow() - s.clockStart;
        // Rounded to the nearest sample. The test for a positive time keeps a negative value out
        // of the unsigned conversion, where it would turn into a huge one.
        const uint64_t now = elapsed > 0.0 ? static_cast<uint64_t>(std::llround(elapsed * s.sampleRate)) : 0;
        // At 48000 Hz, 0.03 s is sample 1440. If the mix stands at 1024, the start is set to 1440
        // and the voice stays silent for 416 samples; if the mix is already there or further, no
        // delay is set.
        if (now > s.clock)
        {
            created->delaySet[DELAYTYPE_DSPCLOCK_START] = true;
            created->delayHi[DELAYTYPE_DSPCLOCK_START] = static_cast<unsigned int>(now >> 32);
            created->delayLo[DELAYTYPE_DSPCLOCK_START] = static_cast<unsigned int>(now);
        }
    }
    s.channelHandles.push_back(handle);
    s.channels.push_back(created);
    s.MoveChannel(created, s.master);
    *channel = handle;
    return created;
}
}

Result System::playSound(int channelIndex, Sound* sound, bool paused, Channel** channel)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::playSound", channelIndex, static_cast<const void*>(sound), paused))
        return r;
    if (Result r = CheckPlayCall(s, channelIndex, channel))
        return r;
    auto* soundHandle = static_cast<SoundHandle*>(sound);
    // Refuses null, a handle of another system and a handle whose sound is gone.
    if (!soundHandle || soundHandle->owner != &s || !soundHandle->data)
        return ERR_INVALID_HANDLE;
    SoundData* data = soundHandle->data;
    const int state = data->openState.load();
    // Kept apart from the error below: a loading sound can be tried again later, while one in any
    // other unready state cannot be played.
    if (state == OPENSTATE_LOADING)
        return ERR_NOTREADY;
    if (state != OPENSTATE_READY)
        return ERR_INVALID_HANDLE;
    // Voices that have ended still count until their end has been delivered, so a full system may
    // need an update before it takes a new one. No playing voice is cut off to make room.
    if (static_cast<int>(s.channels.size()) >= s.maxChannels)
        return ERR_CHANNEL_ALLOC;
    ChannelData* created = NewVoice(s, paused, static_cast<float>(data->layout.sampleRate), channel);
    created->sound = data;
    // The voice gets its own copy of the loop and 2D/3D bits; the sound's other mode flags are not
    // carried over.
    created->mode = data->mode & (MODE_LOOP_NORMAL | MODE_LOOP_OFF | MODE_3D | MODE_2D);
    ++data->playingChannels;
    return OK;
}

Result System::playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::playDSP", channelIndex, static_cast<const void*>(dsp), paused))
        return r;
    if (Result r = CheckPlayCall(s, channelIndex, channel))
        return r;
    auto* unitHandle = static_cast<UnitHandle*>(dsp);
    // The owner is compared before the unit is loaded, so a foreign handle ends up as null, just
    // like a detached one.
    UnitData* unit = unitHandle && unitHandle->owner == &s ? unitHandle->data.load() : nullptr;
    if (!unit || unit->kind != UnitKind::Custom)
        return ERR_INVALID_HANDLE;
    if (static_cast<int>(s.channels.size()) >= s.maxChannels)
        return ERR_CHANNEL_ALLOC;
    // Plays at the mix rate, so the unit supplies one frame for each frame mixed unless the
    // frequency is changed later.
    ChannelData* created = NewVoice(s, paused, static_cast<float>(s.sampleRate), channel);
    created->dspSource = unit;
    created->dspChannels = unit->description.channels > 0 ? unit->description.channels : s.OutputChannels();
    // Room for two blocks of the unit's frames, so a voice at up to twice the mix rate never allocates.
    created->pulled.reserve((size_t(s.blockLength) * 2 + 4) * size_t(created->dspChannels));
    return OK;
}

Result System::getChannelsPlaying(int* count)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (!count)
        return ERR_INVALID_PARAM;
    int playing = 0;
    // Ended voices waiting for delivery are left out, so the count can be lower than the number
    // held against maxChannels.
    for (ChannelData* c : s.channels)
        playing += c->ended ? 0 : 1;
    *count = playing;
    return OK;
}
}
