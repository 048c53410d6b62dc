#pragma once
// The desktop's sound device, playing the mix as it is made. The device gets 32-bit float samples
// at the mix's own rate and channel count; a mix that runs ahead of the device by more than a
// tenth of a second loses the blocks beyond it, so the sound never lags far behind the picture.
#include <cstddef>

namespace host::window
{
// Whether a device opens at all (asked before the mix starts, so a machine without one plays
// silence from the start); without one the reason is logged once per process.
bool SoundDeviceAvailable();
// Whether the device opened; without one the reason is logged once per process and the caller
// goes on silent.
bool OpenSoundDevice(int rate, int channels);
void PlaySound(const float* samples, unsigned int frames);
void CloseSoundDevice();
}
