/*
 * Counts plays per sound under one mutex and logs each play with its running count.
 */
#include "Host/AudioToolbox/SystemSounds.h"

#include <map>
#include <mutex>

#include "Host/Foundation/Log.h"

namespace host::audiotoolbox
{
namespace
{
struct PlayedSounds
{
    std::mutex mutex;
    std::map<SystemSoundID, uint64_t> counts;
};

PlayedSounds& Played()
{
    // Never deleted, so a sound played during static destruction still finds the mutex and map.
    static PlayedSounds* played = new PlayedSounds;
    return *played;
}
}

void PlaySystemSound(SystemSoundID sound)
{
    uint64_t count = 0;
    {
        PlayedSounds& played = Played();
        std::lock_guard lock(played.mutex);
        // A first play creates the entry at zero and so logs 1.
        count = ++played.counts[sound];
    }
    if (sound == kSystemSoundVibrate)
        foundation::Log("vibration %llu (system sound %u)", static_cast<unsigned long long>(count), sound);
    else
        foundation::Log("system sound %u played (%llu)", sound, static_cast<unsigned long long>(count));
}

uint64_t PlayedSystemSoundCount(SystemSoundID sound)
{
    PlayedSounds& played = Played();
    std::lock_guard lock(played.mutex);
    // Using find adds no entry for an unplayed sound.
    const auto found = played.counts.find(sound);
    return found != played.counts.end() ? found->second : 0;
}
}
