#pragma once
// What the audio manager installs on the kit: its memory and file traffic through the engine's
// allocators and file systems, the system events, a flat 3D rolloff, and the output recorder
// description.
#include "Kits/AudioKit/AudioKit.h"

namespace audio::hooks
{
void* Allocate(unsigned int size, audiokit::MemoryType type, const char* source);
void* Reallocate(void* pointer, unsigned int size, audiokit::MemoryType type, const char* source);
void Free(void* pointer, audiokit::MemoryType type, const char* source);

audiokit::Result FileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
audiokit::Result FileClose(void* handle, void* userData);
audiokit::Result FileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void* userData);
audiokit::Result FileSeek(void* handle, unsigned int position, void* userData);

audiokit::Result SystemEvent(audiokit::System* system, audiokit::SystemCallbackType type, void* data1, void* data2);
float Rolloff(audiokit::Channel* channel, float distance);

// "OrvanAudioRenderer": registered and instantiated at every start-up, never selected.
const audiokit::OutputDescription& OutputRecorderDescription();
}
