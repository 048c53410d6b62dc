/*
 * Routes the audio kit's memory, file and event callbacks into the engine and describes a recorder
 * output. A file handle is a heap-allocated FileAccessor that lives from FileOpen to FileClose.
 * The recorder callbacks offer a single driver and accept any set-up.
 */
#include "Modules/Audio/Public/AudioKitHooks.h"

#include "Modules/Audio/Public/AudioManager.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"

namespace audio::hooks
{
namespace
{
// Only the low 16 bits choose the label, so 0x10002 counts as 2. The cases are exact values, not
// bit tests: 3 falls to the default.
MemLabelId LabelOf(audiokit::MemoryType type)
{
    switch (type & 0xFFFF)
    {
    case 1:
    case 2: return kMemFMODStream;
    case 4: return kMemFMODSample;
    case 8: return kMemFMODExtraDSP;
    default: return kMemFMOD;
    }
}

audiokit::Result RecorderDriverCount(void*, int* count)
{
    *count = 1;
    return audiokit::OK;
}

audiokit::Result RecorderDriverName(void*, int, char* name, int nameLength)
{
    // The name is cut to fit and still terminated: a buffer of 8 receives "OrvanAu".
    if (name != nullptr && nameLength > 0)
        std::snprintf(name, static_cast<size_t>(nameLength), "%s", OutputRecorderDescription().name);
    return audiokit::OK;
}

// What the kit's output was set up with; nothing reads it.
struct RecordedOutput
{
    void* state = nullptr;
    int rate = 0;
    int channels = 0;
};
RecordedOutput gRecordedOutput;

audiokit::Result RecorderInit(void* state, int, audiokit::InitFlags, int* outputRate, int outputChannels,
                              audiokit::SoundFormat* outputFormat, int, int, void*)
{
    gRecordedOutput = {state, outputRate ? *outputRate : 0, outputChannels};
    // Asks for float samples; the rate is only read, so the proposed one stands.
    if (outputFormat != nullptr)
        *outputFormat = audiokit::SOUND_FORMAT_PCMFLOAT;
    return audiokit::OK;
}
}

// Every block is 16-byte aligned, and Reallocate asks for the same alignment so that a moved block
// keeps it.
void* Allocate(unsigned int size, audiokit::MemoryType type, const char*)
{
    return ORVAN_MALLOC_ALIGNED(LabelOf(type), size, 16);
}

void* Reallocate(void* pointer, unsigned int size, audiokit::MemoryType type, const char*)
{
    return ORVAN_REALLOC_ALIGNED(LabelOf(type), pointer, size, 16);
}

void Free(void* pointer, audiokit::MemoryType type, const char*)
{
    if (pointer != nullptr)
        ORVAN_FREE(LabelOf(type), pointer);
}

audiokit::Result FileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    auto* file = ORVAN_NEW(FileAccessor, kMemAudio);
    if (file == nullptr)
        return audiokit::ERR_MEMORY;
    // Clips name their resource file relative to the data folder, the current directory.
    if (name == nullptr || !file->Open(ResolveFileSystemPath(name).c_str(), kFileOpenRead))
    {
        ORVAN_DELETE(file, kMemAudio);
        return audiokit::ERR_FILE_NOTFOUND;
    }
    const uint64_t size = file->Size();
    // A size beyond 32 bits is reported as the largest value: a 5 GB file shows as 0xFFFFFFFF
    // instead of wrapping to about 1 GB.
    if (fileSize != nullptr)
        *fileSize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(size);
    *handle = file;
    return audiokit::OK;
}

audiokit::Result FileClose(void* handle, void*)
{
    if (handle == nullptr)
        return audiokit::ERR_FILE_BAD;
    auto* file = static_cast<FileAccessor*>(handle);
    const bool closed = file->Close();
    // The accessor is deleted even when closing failed, so the handle is dead after this call
    // whatever the result.
    ORVAN_DELETE(file, kMemAudio);
    return closed ? audiokit::OK : audiokit::ERR_FILE_BAD;
}

audiokit::Result FileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return audiokit::ERR_INTERNAL;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizeBytes, buffer, &read))
        return audiokit::ERR_FILE_BAD;
    // The count is stored before the end-of-file result: asking for 4096 bytes with 1000 left
    // gives 1000 and ERR_FILE_EOF, and those 1000 bytes are valid.
    if (bytesRead != nullptr)
        *bytesRead = static_cast<unsigned int>(read);
    return read < sizeBytes ? audiokit::ERR_FILE_EOF : audiokit::OK;
}

audiokit::Result FileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return audiokit::ERR_INTERNAL;
    return static_cast<FileAccessor*>(handle)->Seek(position, kFileOriginBegin) ? audiokit::OK : audiokit::ERR_FILE_BAD;
}

audiokit::Result SystemEvent(audiokit::System*, audiokit::SystemCallbackType type, void*, void* data2)
{
    // A thread-created event is refused when its second data pointer is set; every other event
    // type is answered with OK.
    if (type == audiokit::SYSTEM_CALLBACKTYPE_THREADCREATED)
        return data2 != nullptr ? audiokit::ERR_INVALID_PARAM : audiokit::OK;
    if (type == audiokit::SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->OnDeviceListChanged();
    }
    return audiokit::OK;
}

float Rolloff(audiokit::Channel*, float)
{
    // Sources attenuate themselves; the kit applies no distance attenuation of its own.
    return 1.0f;
}

const audiokit::OutputDescription& OutputRecorderDescription()
{
    // Built on the first call and kept for the life of the process, so the reference and the name
    // pointer stay valid for the kit.
    static const audiokit::OutputDescription description = [] {
        audiokit::OutputDescription d{};
        d.name = "OrvanAudioRenderer";
        d.getNumDrivers = &RecorderDriverCount;
        d.getDriverName = &RecorderDriverName;
        d.init = &RecorderInit;
        return d;
    }();
    return description;
}
}
