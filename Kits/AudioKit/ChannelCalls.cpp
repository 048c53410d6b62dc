/*
 * Carries out the public calls on a voice. Every method starts with Begin, which takes the lock
 * and turns the Channel pointer into its ChannelData record, and goes no further if that fails.
 * Apart from addDSP, stop and setChannelGroup, which work through the owning SystemState, the
 * calls change nothing but that record and the caller's variables. Getters with a single result
 * test the out pointer after Begin, so a failure from Begin is reported ahead of a null pointer.
 */
#include <algorithm>

#include "Kits/AudioKit/KitHandles.h"

namespace audiokit
{
using namespace detail;

namespace
{
// Fixes the handle type, so the methods below need not name ChannelHandle themselves. The lock
// goes into the caller's Held rather than a local one, so it lasts beyond this helper; data may be
// used only when the result is OK.
template <class... Args>
Result Begin(Channel* self, Held& held, ChannelData*& data, const char* operation, const Args&... args)
{
    return BeginCall<ChannelHandle>(self, held, data, operation, args...);
}

// The downcast relies on a Channel pointer being a ChannelHandle underneath. The methods here call
// it only once Begin has succeeded.
SystemState& Owner(Channel* self)
{
    return *static_cast<ChannelHandle*>(self)->owner;
}

// Keeps a finite value inside a range; anything else leaves the current value.
void ClampInto(float value, float low, float high, float& into)
{
    // std::clamp would hand a NaN straight back, since its comparisons are all false, so the test
    // has to come first. With a range of 0 to 1, 1.5 stores 1, while NaN and infinity store
    // nothing.
    if (std::isfinite(value))
        into = std::clamp(value, low, high);
}
}

// Appends a custom unit to the voice's own effect list. No connection object is made for it, so
// the caller's connection pointer is null on success as well as on failure.
Result Channel::addDSP(DSP* dsp, DSPConnection** connection)
{
    Held held;
    ChannelData* channel = nullptr;
    // Cleared before Begin, so an early error return cannot leave an old pointer in the caller's
    // variable.
    if (connection)
        *connection = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::addDSP", static_cast<const void*>(dsp)))
        return r;
    SystemState& s = Owner(this);
    auto* unitHandle = static_cast<UnitHandle*>(dsp);
    // A null pointer, a unit of another system and a unit already released all end up as null here
    // and get the same error.
    UnitData* unit = unitHandle && unitHandle->owner == &s ? unitHandle->data.load() : nullptr;
    if (!unit)
        return ERR_INVALID_HANDLE;
    if (unit->kind != UnitKind::Custom)
        return ERR_INVALID_PARAM;
    // A unit runs in one place: out of the graph and off any other voice first.
    s.SpliceOut(unit);
    // This has to follow the splice: done the other way round, the splice would take the new entry
    // out again.
    channel->effects.push_back(unit);
    return OK;
}

// Marks the voice as ended and has the system deliver the end at once. The record is not touched
// after DeliverEnd.
Result Channel::stop()
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::stop"))
        return r;
    // The end is already being delivered, for example when stop is called from within that
    // delivery, so a second one must not start. The call still counts as a success.
    if (channel->delivering)
        return OK;
    // The end is reported here, before stop returns.
    channel->ended = true;
    Owner(this).DeliverEnd(channel, held);
    return OK;
}

// Sets only the pause flag. The position and the ended flag stay as they are, so a paused voice is
// still reported as playing by isPlaying.
Result Channel::setPaused(bool paused)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setPaused", paused))
        return r;
    channel->paused = paused;
    return OK;
}

Result Channel::getPaused(bool* paused)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getPaused"))
        return r;
    if (!paused)
        return ERR_INVALID_PARAM;
    *paused = channel->paused;
    return OK;
}

// Negative volumes become 0 and there is no upper limit: -0.5 stores 0, while 3.0 is kept as 3.0.
// NaN and infinity are refused and the old volume stays.
Result Channel::setVolume(float volume)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setVolume", volume))
        return r;
    if (!std::isfinite(volume))
        return ERR_INVALID_FLOAT;
    channel->volume = std::max(volume, 0.0f);
    return OK;
}

Result Channel::getVolume(float* volume)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getVolume"))
        return r;
    if (!volume)
        return ERR_INVALID_PARAM;
    *volume = channel->volume;
    return OK;
}

// Zero and negative rates are accepted, except that a voice on a stream refuses negative ones. A
// voice without a sound has no such limit.
Result Channel::setFrequency(float frequency)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setFrequency", frequency))
        return r;
    if (!std::isfinite(frequency))
        return ERR_INVALID_FLOAT;
    // Streams read forwards only.
    if (frequency < 0.0f && channel->sound && channel->sound->IsStream())
        return ERR_INVALID_PARAM;
    channel->frequency = frequency;
    return OK;
}

Result Channel::getFrequency(float* frequency)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getFrequency"))
        return r;
    if (!frequency)
        return ERR_INVALID_PARAM;
    *frequency = channel->frequency;
    return OK;
}

// Finite values beyond the ends are pulled in rather than refused, so 1.7 stores 1.0. Non-finite
// values give an error, unlike in the 3D setters.
Result Channel::setPan(float pan)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setPan", pan))
        return r;
    if (!std::isfinite(pan))
        return ERR_INVALID_FLOAT;
    channel->pan = std::clamp(pan, -1.0f, 1.0f);
    return OK;
}

Result Channel::getPan(float* pan)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getPan"))
        return r;
    if (!pan)
        return ERR_INVALID_PARAM;
    *pan = channel->pan;
    return OK;
}

Result Channel::setMute(bool mute)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setMute", mute))
        return r;
    channel->mute = mute;
    return OK;
}

Result Channel::getMute(bool* mute)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getMute"))
        return r;
    if (!mute)
        return ERR_INVALID_PARAM;
    *mute = channel->mute;
    return OK;
}

// Both ends are valid, so there are 257 levels. A value outside them is refused, not clamped, and
// the old priority stays.
Result Channel::setPriority(int priority)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setPriority", priority))
        return r;
    if (priority < 0 || priority > 256)
        return ERR_INVALID_PARAM;
    channel->priority = priority;
    return OK;
}

Result Channel::getPriority(int* priority)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getPriority"))
        return r;
    if (!priority)
        return ERR_INVALID_PARAM;
    *priority = channel->priority;
    return OK;
}

// Converts the position to a whole frame, checks it against the sound's length and stores it as
// fixed point. An error leaves the old position in place.
Result Channel::setPosition(unsigned int position, TimeUnit unit)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setPosition", position, static_cast<unsigned int>(unit)))
        return r;
    SoundData* sound = channel->sound;
    // The sample rate, frame size and length used below belong to the sound, so they are read only
    // once it has finished opening.
    if (!sound || sound->openState.load() != OPENSTATE_READY)
        return ERR_NOTREADY;
    uint64_t frame = position;
    // The product is formed in 64 bits, because at 48000 Hz a 32-bit one would overflow after
    // about 89 seconds. 1500 ms gives 1500 * 48000 / 1000 = frame 72000.
    if (unit == TIMEUNIT_MS)
        frame = uint64_t(position) * uint64_t(sound->layout.sampleRate) / 1000u;
    else if (unit == TIMEUNIT_PCMBYTES || unit == TIMEUNIT_RAWBYTES)
        frame = position / static_cast<unsigned int>(sound->layout.BytesPerFrame());
    else if (unit != TIMEUNIT_PCM)
        return ERR_INVALID_PARAM;
    // The last valid frame is frames - 1: with 72000 frames, 71999 passes and 72000 is refused.
    // Frame 0 of an empty sound is let through, so rewinding it is not an error.
    if (frame >= sound->frames && !(frame == 0 && sound->frames == 0))
        return ERR_INVALID_PARAM;
    // The upper 32 bits hold the frame and the lower 32 the fraction between frames. A seek clears
    // the fraction, so it lands exactly on a frame.
    channel->position = static_cast<int64_t>(frame << 32);
    return OK;
}

// Reverses the conversion in setPosition, rounding down at each step. A round trip can therefore
// lose a little: 1 ms at 44100 Hz seeks to frame 44, which reads back as 0 ms.
Result Channel::getPosition(unsigned int* position, TimeUnit unit)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getPosition", static_cast<unsigned int>(unit)))
        return r;
    if (!position)
        return ERR_INVALID_PARAM;
    // The shift drops the fraction, so a position of 2.75 frames reads as 2. A negative position
    // is reported as 0, since shifting its bits as unsigned would give a huge frame number.
    const uint64_t frame = channel->position < 0 ? 0 : static_cast<uint64_t>(channel->position) >> 32;
    const SoundData* sound = channel->sound;
    switch (unit)
    {
    case TIMEUNIT_PCM: *position = static_cast<unsigned int>(frame); return OK;
    case TIMEUNIT_PCMBYTES:
    case TIMEUNIT_RAWBYTES:
        // Bytes and milliseconds need the sound's layout, while plain frames can be reported
        // without a sound.
        if (!sound)
            return ERR_INVALID_PARAM;
        *position = static_cast<unsigned int>(frame * uint64_t(sound->layout.BytesPerFrame()));
        return OK;
    case TIMEUNIT_MS:
        if (!sound)
            return ERR_INVALID_PARAM;
        *position = static_cast<unsigned int>(frame * 1000u / uint64_t(sound->layout.sampleRate));
        return OK;
    }
    return ERR_INVALID_PARAM;
}

// Stores the two words of the delay under its type and marks that type as set. The other types
// keep their values.
Result Channel::setDelay(DelayType type, unsigned int hi, unsigned int lo)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setDelay", static_cast<int>(type), hi, lo))
        return r;
    // The type is used as an array index just below, so this check must come first.
    if (type < DELAYTYPE_DSPCLOCK_START || type > DELAYTYPE_DSPCLOCK_PAUSE)
        return ERR_INVALID_PARAM;
    channel->delaySet[type] = true;
    channel->delayHi[type] = hi;
    channel->delayLo[type] = lo;
    return OK;
}

// Either out pointer may be null to skip that word. The result does not tell whether setDelay was
// ever called for this type.
Result Channel::getDelay(DelayType type, unsigned int* hi, unsigned int* lo)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getDelay", static_cast<int>(type)))
        return r;
    if (type < DELAYTYPE_DSPCLOCK_START || type > DELAYTYPE_DSPCLOCK_PAUSE)
        return ERR_INVALID_PARAM;
    if (hi)
        *hi = channel->delayHi[type];
    if (lo)
        *lo = channel->delayLo[type];
    return OK;
}

// Only room is range-checked, with -10000 and 1000 both allowed. The whole structure is then
// copied, so the caller need not keep its own.
Result Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setReverbProperties"))
        return r;
    if (!properties || properties->room < -10000 || properties->room > 1000)
        return ERR_INVALID_PARAM;
    channel->reverb = *properties;
    return OK;
}

Result Channel::getReverbProperties(ReverbChannelProperties* properties)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getReverbProperties"))
        return r;
    if (!properties)
        return ERR_INVALID_PARAM;
    *properties = channel->reverb;
    return OK;
}

// A null group means the system's master group, so a voice is taken out of a group by passing
// null.
Result Channel::setChannelGroup(ChannelGroup* group)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setChannelGroup", static_cast<const void*>(group)))
        return r;
    SystemState& s = Owner(this);
    GroupData* target = s.master;
    if (group)
    {
        auto* handle = static_cast<GroupHandle*>(group);
        // A group handle is usable only within the system that owns it and while it still has
        // data.
        if (handle->owner != &s || !handle->data)
            return ERR_INVALID_HANDLE;
        target = handle->data;
    }
    if (!target)
        return ERR_UNINITIALIZED;
    // While the voice's end is being delivered it stays in its present group, and the call still
    // returns OK.
    if (!channel->delivering)
        s.MoveChannel(channel, target);
    return OK;
}

Result Channel::getChannelGroup(ChannelGroup** group)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getChannelGroup"))
        return r;
    if (!group)
        return ERR_INVALID_PARAM;
    *group = channel->group ? channel->group->handle : nullptr;
    return OK;
}

// Replaces the previous callback. Null is stored like any other value.
Result Channel::setCallback(ChannelCallback callback)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setCallback"))
        return r;
    channel->callback = callback;
    return OK;
}

// Either pointer may be null, which leaves that vector unchanged, so position and velocity can be
// updated separately.
Result Channel::set3DAttributes(const Vector* pos, const Vector* vel)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::set3DAttributes"))
        return r;
    if (pos)
        channel->position3D = *pos;
    if (vel)
        channel->velocity3D = *vel;
    return OK;
}

Result Channel::get3DAttributes(Vector* pos, Vector* vel)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::get3DAttributes"))
        return r;
    if (pos)
        *pos = channel->position3D;
    if (vel)
        *vel = channel->velocity3D;
    return OK;
}

// The 3D setters take out-of-range values and keep them in range: callers replay stored values as
// they are, and an error here would be logged at every replay.
Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::set3DMinMaxDistance", minDistance, maxDistance))
        return r;
    ClampInto(minDistance, 0.0f, 1e30f, channel->minDistance);
    // The lower limit is the minimum just stored, so the minimum has to be handled first. A call
    // with 10 and 4 stores 10 for both.
    ClampInto(maxDistance, channel->minDistance, 1e30f, channel->maxDistance);
    // Needed when maxDistance was not finite and so was skipped above. With a stored maximum of
    // 100, a call with 500 and NaN raises the minimum to 500, and this line lifts the maximum to
    // 500 as well.
    channel->maxDistance = std::max(channel->maxDistance, channel->minDistance);
    return OK;
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::get3DMinMaxDistance"))
        return r;
    if (minDistance)
        *minDistance = channel->minDistance;
    if (maxDistance)
        *maxDistance = channel->maxDistance;
    return OK;
}

Result Channel::set3DPanLevel(float level)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::set3DPanLevel", level))
        return r;
    ClampInto(level, 0.0f, 1.0f, channel->panLevel);
    return OK;
}

Result Channel::get3DPanLevel(float* level)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::get3DPanLevel"))
        return r;
    if (!level)
        return ERR_INVALID_PARAM;
    *level = channel->panLevel;
    return OK;
}

Result Channel::set3DSpread(float angle)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::set3DSpread", angle))
        return r;
    ClampInto(angle, 0.0f, 360.0f, channel->spread);
    return OK;
}

Result Channel::get3DSpread(float* angle)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::get3DSpread"))
        return r;
    if (!angle)
        return ERR_INVALID_PARAM;
    *angle = channel->spread;
    return OK;
}

// Reports true until the voice has ended; being paused or muted makes no difference.
Result Channel::isPlaying(bool* playing)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::isPlaying"))
        return r;
    if (!playing)
        return ERR_INVALID_PARAM;
    *playing = !channel->ended;
    return OK;
}

Result Channel::isVirtual(bool* isVirtual)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::isVirtual"))
        return r;
    if (!isVirtual)
        return ERR_INVALID_PARAM;
    *isVirtual = channel->isVirtual;
    return OK;
}

// Changes only the loop and the 2D/3D choice; other bits in the argument are ignored. Within each
// pair one flag is cleared as the other is set, so this call never leaves both on. A pair not
// mentioned stays as it was.
Result Channel::setMode(Mode mode)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setMode", mode))
        return r;
    // If both loop flags are passed, MODE_LOOP_NORMAL wins, just as MODE_3D wins over MODE_2D
    // below.
    if (mode & MODE_LOOP_NORMAL)
        channel->mode = (channel->mode & ~MODE_LOOP_OFF) | MODE_LOOP_NORMAL;
    else if (mode & MODE_LOOP_OFF)
        channel->mode = (channel->mode & ~MODE_LOOP_NORMAL) | MODE_LOOP_OFF;
    if (mode & MODE_3D)
        channel->mode = (channel->mode & ~MODE_2D) | MODE_3D;
    else if (mode & MODE_2D)
        channel->mode = (channel->mode & ~MODE_3D) | MODE_2D;
    return OK;
}

Result Channel::getMode(Mode* mode)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getMode"))
        return r;
    if (!mode)
        return ERR_INVALID_PARAM;
    *mode = channel->mode;
    return OK;
}

Result Channel::setUserData(void* userData)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::setUserData"))
        return r;
    channel->userData = userData;
    return OK;
}

Result Channel::getUserData(void** userData)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getUserData"))
        return r;
    if (!userData)
        return ERR_INVALID_PARAM;
    *userData = channel->userData;
    return OK;
}

// A voice without a sound gives a null pointer and OK, so callers have to test the pointer as well
// as the result.
Result Channel::getCurrentSound(Sound** sound)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getCurrentSound"))
        return r;
    if (!sound)
        return ERR_INVALID_PARAM;
    *sound = channel->sound ? channel->sound->handle : nullptr;
    return OK;
}

Result Channel::getSystemObject(System** system)
{
    Held held;
    ChannelData* channel = nullptr;
    if (Result r = Begin(this, held, channel, "Channel::getSystemObject"))
        return r;
    if (!system)
        return ERR_INVALID_PARAM;
    *system = Owner(this).system;
    return OK;
}
}
