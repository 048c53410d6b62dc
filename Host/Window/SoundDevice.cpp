/*
 * Plays the mix by pushing float blocks into SDL's audio queue, with one playing device at a time
 * for the process. OpenSoundDevice replaces a device already open, sets the frame and queue sizes,
 * then publishes the id in gDevice; PlaySound reads that id and drops its block when there is none
 * or the queue is too long. Each successful InitAudio takes one count on SDL's audio subsystem,
 * which the probe, a failed open or CloseSoundDevice gives back.
 */
#include "Host/Window/SoundDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>

#include "Host/Foundation/Log.h"
#include "Host/Window/SdlLibrary.h"

namespace host::window
{
namespace
{
constexpr double kMostQueuedSeconds = 0.1;

// The one device the process plays through, opened and closed by the mix's output.
std::atomic<SDL_AudioDeviceID> gDevice{0};
uint32_t gMostQueuedBytes = 0;
uint32_t gFrameBytes = 0;
std::atomic<bool> gReportedMissing{false};

void ReportMissing(const char* reason)
{
    if (!gReportedMissing.exchange(true))
        foundation::Log("No sound device (%s): the run goes on without sound", reason);
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool InitAudio()
{
    std::string unloaded;
    if (LoadedSdl(&unloaded) == nullptr)
    {
        ReportMissing(unloaded.c_str());
        return false;
    }
    // ALSA, which SDL loads when it looks for a device, writes each failed lookup to stderr; the
    // one line of ReportMissing says it better. The library stays loaded (SDL uses it).
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(QuietAlsa);
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        ReportMissing(Sdl().GetError());
        return false;
    }
    return true;
}
}

bool SoundDeviceAvailable()
{
    if (!InitAudio())
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    const SDL_AudioDeviceID device = Sdl().OpenAudioDevice(nullptr, 0, &wanted, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0)
        ReportMissing(Sdl().GetError());
    else
        Sdl().CloseAudioDevice(device);
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return device != 0;
}

bool OpenSoundDevice(int rate, int channels)
{
    CloseSoundDevice();
    if (rate <= 0 || channels <= 0 || channels > 8)
    {
        ReportMissing("the mix has no channels the device could play");
        return false;
    }
    if (!InitAudio())
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = 1024;
    SDL_AudioSpec got{};
    // No callback: blocks are queued as they are mixed. The device converts what it cannot take.
    const SDL_AudioDeviceID device = Sdl().OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0)
    {
        ReportMissing(Sdl().GetError());
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gFrameBytes = uint32_t(channels) * sizeof(float);
    // At 48000 Hz and 2 channels this is 4800 frames of 8 bytes, 38400 bytes.
    gMostQueuedBytes = static_cast<uint32_t>(kMostQueuedSeconds * rate) * uint32_t(channels) * sizeof(float);
    // Stored after both sizes, so a thread that reads the new id also sees the sizes that go with
    // it.
    gDevice = device;
    // SDL opens a device paused; without this call blocks would queue up and never sound.
    Sdl().PauseAudioDevice(device, 0);
    foundation::Log("Sound device: %s at %d Hz, %d channels", Sdl().GetCurrentAudioDriver(), rate, channels);
    return true;
}

void PlaySound(const float* samples, unsigned int frames)
{
    const SDL_AudioDeviceID device = gDevice;
    if (device == 0 || frames == 0)
        return;
    // Checked before the block is added, so the queue can pass the limit by up to one block. It is
    // the new block that is lost, not sound already queued.
    if (Sdl().GetQueuedAudioSize(device) > gMostQueuedBytes)
        return;
    Sdl().QueueAudio(device, samples, frames * gFrameBytes);
}

void CloseSoundDevice()
{
    // The exchange lets only one of several callers see the id, so the device is closed and the
    // subsystem count given back once.
    const SDL_AudioDeviceID device = gDevice.exchange(0);
    if (device == 0)
        return;
    Sdl().CloseAudioDevice(device);
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}
}
