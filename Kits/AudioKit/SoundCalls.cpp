/*
 * Answers the public calls made on a Sound. A call first goes through Begin, which turns the
 * handle into its SoundData and fills `held`, so the rest of the call runs under the system's lock
 * until it returns. Calls that depend on the parsed file then ask Ready, which refuses while a
 * non-blocking open is still loading or has failed; open state, mode and user data can be read at
 * any stage of a load. Getters with several out pointers skip those that are null, while those
 * with a single one refuse null.
 */
#include <algorithm>

#include "Kits/AudioKit/KitHandles.h"

namespace audiokit
{
using namespace detail;

namespace
{
// Extra arguments, such as the index of getSubSound, travel to BeginCall beside the operation
// name. Callers return at once on any result but OK, before they touch `data`.
template <class... Args>
Result Begin(Sound* self, Held& held, SoundData*& data, const char* operation, const Args&... args)
{
    return BeginCall<SoundHandle>(self, held, data, operation, args...);
}

// An error state gives the code the open itself failed with, so a late caller still learns the
// cause. The state is loaded once, so that both tests judge the same value.
Result Ready(const SoundData* sound)
{
    const int state = sound->openState.load();
    return state == OPENSTATE_READY ? OK : state == OPENSTATE_LOADING ? ERR_NOTREADY : sound->openResult;
}
}

// The order matters: the sound leaves the load queue, a running open ends, its channels end, and
// only then is it destroyed, because the queue, the loader and the channels hold plain pointers to
// it.
Result Sound::release()
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::release"))
        return r;
    SystemState& s = *static_cast<SoundHandle*>(this)->owner;
    // A running open finishes first; a queued one is dropped.
    auto queued = std::find(s.pendingLoads.begin(), s.pendingLoads.end(), sound);
    if (queued != s.pendingLoads.end())
        s.pendingLoads.erase(queued);
    // The wait gives up the lock while it sleeps, and the loader needs that lock to store its
    // result and clear loadRunning. Other calls can run in between, which is why the handle is
    // looked at again afterwards.
    s.loadFinished.wait(held, [&] { return !sound->loadRunning; });
    if (!static_cast<SoundHandle*>(this)->data)
        return ERR_INVALID_HANDLE;    // released by another thread meanwhile
    // Channels playing it end now, reporting on this thread.
    for (size_t i = s.channels.size(); i-- > 0;)
    {
        // The list may have shrunk during DeliverEnd. If 5 channels become 2 while i is 4, the
        // values 3 and 2 are passed over and the loop goes on at 1.
        if (i >= s.channels.size())
            continue;
        ChannelData* channel = s.channels[i];
        // A channel already delivering its end is left to finish that, so DeliverEnd is not
        // entered a second time for it from here.
        if (channel->sound == sound && !channel->delivering)
        {
            channel->ended = true;
            s.DeliverEnd(channel, held);
        }
    }
    s.DestroySound(sound);
    return OK;
}

Result Sound::getSystemObject(System** system)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getSystemObject"))
        return r;
    if (!system)
        return ERR_INVALID_PARAM;
    *system = static_cast<SoundHandle*>(this)->owner->system;
    return OK;
}

// A failed open shows up in `state`, not in the returned result. The percentage knows no steps
// between 0 and 100, since it follows the open state alone.
Result Sound::getOpenState(OpenState* state, unsigned int* percentBuffered, bool* starving, bool* diskBusy)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getOpenState"))
        return r;
    const int current = sound->openState.load();
    if (state)
        *state = static_cast<OpenState>(current);
    if (percentBuffered)
        *percentBuffered = current == OPENSTATE_READY ? 100 : 0;
    if (starving)
        *starving = false;
    if (diskBusy)
        *diskBusy = current == OPENSTATE_LOADING;
    return OK;
}

Result Sound::getNumSubSounds(int* count)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getNumSubSounds"))
        return r;
    if (!count)
        return ERR_INVALID_PARAM;
    *count = 0;    // WAV data holds one sound
    return Ready(sound);
}

// With no subsounds no index can be right, so even a good handle ends in ERR_INVALID_PARAM, with
// the out pointer already null.
Result Sound::getSubSound(int index, Sound** subSound)
{
    Held held;
    SoundData* sound = nullptr;
    if (subSound)
        *subSound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getSubSound", index))
        return r;
    return ERR_INVALID_PARAM;
}

Result Sound::setUserData(void* userData)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::setUserData"))
        return r;
    sound->userData = userData;
    return OK;
}

Result Sound::getUserData(void** userData)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getUserData"))
        return r;
    if (!userData)
        return ERR_INVALID_PARAM;
    *userData = sound->userData;
    return OK;
}

Result Sound::setLoopPoints(unsigned int start, TimeUnit startUnit, unsigned int end, TimeUnit endUnit)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::setLoopPoints", start, end))
        return r;
    if (Result r = Ready(sound))
        return r;
    if (startUnit != TIMEUNIT_PCM || endUnit != TIMEUNIT_PCM)
        return ERR_UNSUPPORTED;
    // The end point is the last frame of the loop.
    if (start > end || end >= sound->frames)
        return ERR_INVALID_PARAM;
    // Stored half-open: points 0 and 999 become 0 and 1000, and need a sound of at least 1000
    // frames. A sound without frames accepts no points.
    sound->loopStart = start;
    sound->loopEnd = end + 1;
    return OK;
}

Result Sound::getLoopPoints(unsigned int* start, TimeUnit startUnit, unsigned int* end, TimeUnit endUnit)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getLoopPoints"))
        return r;
    if (Result r = Ready(sound))
        return r;
    if (startUnit != TIMEUNIT_PCM || endUnit != TIMEUNIT_PCM)
        return ERR_UNSUPPORTED;
    if (start)
        *start = sound->loopStart;
    // Turns the stored end back into the last frame, 1000 into 999. An empty sound has loopEnd 0,
    // where subtracting would wrap round to 4294967295.
    if (end)
        *end = sound->loopEnd > 0 ? sound->loopEnd - 1 : 0;
    return OK;
}

Result Sound::getLength(unsigned int* length, TimeUnit unit)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getLength", static_cast<unsigned int>(unit)))
        return r;
    if (Result r = Ready(sound))
        return r;
    if (!length)
        return ERR_INVALID_PARAM;
    switch (unit)
    {
    case TIMEUNIT_PCM: *length = sound->frames; return OK;
    // Both byte units count in the layout's frame size: 1000 frames of 16-bit stereo give 4000.
    case TIMEUNIT_PCMBYTES:
    case TIMEUNIT_RAWBYTES: *length = sound->frames * static_cast<unsigned int>(sound->layout.BytesPerFrame()); return OK;
    // The product is taken in 64 bits because 32 would overflow beyond 4294967 frames, about 97
    // seconds at 44100 Hz. The division rounds down: 66150 frames at 44100 Hz give 1500.
    case TIMEUNIT_MS:
        *length = static_cast<unsigned int>(uint64_t(sound->frames) * 1000u / uint64_t(sound->layout.sampleRate));
        return OK;
    }
    return ERR_INVALID_PARAM;
}

Result Sound::getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getFormat"))
        return r;
    if (Result r = Ready(sound))
        return r;
    if (type)
        *type = sound->type;
    if (format)
        *format = sound->layout.Format();
    if (channels)
        *channels = sound->layout.channels;
    if (bits)
        *bits = sound->layout.bitsPerSample;
    return OK;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getDefaults"))
        return r;
    if (Result r = Ready(sound))
        return r;
    if (frequency)
        *frequency = static_cast<float>(sound->layout.sampleRate);
    if (volume)
        *volume = 1.0f;
    if (pan)
        *pan = 0.0f;
    if (priority)
        *priority = 128;
    return OK;
}

Result Sound::getMode(Mode* mode)
{
    Held held;
    SoundData* sound = nullptr;
    if (Result r = Begin(this, held, sound, "Sound::getMode"))
        return r;
    if (!mode)
        return ERR_INVALID_PARAM;
    *mode = sound->mode;
    return OK;
}
}
