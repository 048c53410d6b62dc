/*
 * Opens sounds from files and hands out their frames as floats. createSound records the request in
 * a SoundData, then opens it on the calling thread or queues it in pendingLoads for LoaderMain or
 * StepLoads; each route ends in OpenSound. That leaves the sound as decoded floats, as raw bytes,
 * or as a stream with an open file and a window, and ReadFrame serves frames from whichever form
 * it finds. The lock guards the queue and lists, and is let go while the loader or a blocking open
 * reads the file.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Kits/AudioKit/KitCalls.h"
#include "Kits/AudioKit/KitObjects.h"
#include "Kits/AudioKit/OggFormat.h"

namespace audiokit
{
using namespace detail;

namespace
{
// ParseWavHeader sees no more than this, so the header of the data chunk must begin within these
// bytes for a WAV file to open.
constexpr size_t kHeaderBytes = 4096;

// Plain files, for a System whose file hooks were never set.
Result StdOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return ERR_FILE_NOTFOUND;
    if (std::fseek(file, 0, SEEK_END) != 0)
    {
        std::fclose(file);
        return ERR_FILE_BAD;
    }
    const long size = std::ftell(file);
    std::rewind(file);
    // The file hooks count in 32 bits, so a file above 4294967295 bytes is refused instead of
    // being reported with a cut-down size. A negative size means that ftell failed.
    if (size < 0 || static_cast<unsigned long>(size) > 0xFFFFFFFFul)
    {
        std::fclose(file);
        return ERR_FILE_BAD;
    }
    *fileSize = static_cast<unsigned int>(size);
    *handle = file;
    return OK;
}

Result StdClose(void* handle, void*)
{
    std::fclose(static_cast<FILE*>(handle));
    return OK;
}

Result StdRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void*)
{
    FILE* file = static_cast<FILE*>(handle);
    *bytesRead = static_cast<unsigned int>(std::fread(buffer, 1, sizeBytes, file));
    // The count is already filled in when the read falls short, so the caller can use the bytes
    // before the end. ferror tells a failing read from a plain end of file.
    if (*bytesRead < sizeBytes)
        return std::ferror(file) ? ERR_FILE_BAD : ERR_FILE_EOF;
    return OK;
}

Result StdSeek(void* handle, unsigned int position, void*)
{
    return std::fseek(static_cast<FILE*>(handle), static_cast<long>(position), SEEK_SET) == 0 ? OK : ERR_FILE_BAD;
}

// Reads up to `size` bytes; the end of the file is not an error, a failing read is.
Result ReadFully(SoundData* sound, uint8_t* into, size_t size, size_t* got)
{
    *got = 0;
    while (*got < size)
    {
        // Reads go in pieces of at most 1 MiB: 2.5 MiB takes two full pieces and a half one. What
        // a hook claims beyond its piece is not counted, so `*got` cannot pass `size`.
        unsigned int chunk = static_cast<unsigned int>(std::min<size_t>(size - *got, 1u << 20));
        unsigned int read = 0;
        const Result r = sound->fileRead(sound->file, into + *got, chunk, &read, sound->fileUserData);
        *got += std::min(read, chunk);
        if (r != OK && r != ERR_FILE_EOF)
            return r;
        // A read that reports OK with zero bytes counts as the end too, or the loop would never
        // finish.
        if (r == ERR_FILE_EOF || read == 0)
            return OK;
    }
    return OK;
}

}

namespace detail
{
// The Ogg stream is closed first because it was opened over the same file handle. Both pointers
// are cleared so that ReadFrame finds neither afterwards.
void SystemState::CloseSoundFile(SoundData* sound)
{
    CloseOggStream(sound->oggStream);
    sound->oggStream = nullptr;
    if (sound->file && sound->fileClose)
        sound->fileClose(sound->file, sound->fileUserData);
    sound->file = nullptr;
}

// Works on the sound alone, which lets LoaderMain and createSound call it without the lock. On
// failure the file is closed and `file` is null, so callers need only record the result or delete
// the data.
Result SystemState::OpenSound(SoundData* sound)
{
    // The four functions are replaced together, because StdRead, StdSeek and StdClose cast the
    // handle to a FILE and fit only what StdOpen returned.
    if (!sound->fileOpen)
    {
        sound->fileOpen = StdOpen;
        sound->fileClose = StdClose;
        sound->fileRead = StdRead;
        sound->fileSeek = StdSeek;
    }
    unsigned int fileSize = 0;
    if (Result r = sound->fileOpen(sound->path.c_str(), 0, &fileSize, &sound->file, &sound->fileUserData))
    {
        sound->file = nullptr;
        return r;
    }
    // Closes the file and passes its argument through. Whole loads also call it with OK, as they
    // need no file once the bytes are in memory.
    auto fail = [&](Result r) {
        if (sound->fileClose)
            sound->fileClose(sound->file, sound->fileUserData);
        sound->file = nullptr;
        return r;
    };
    if (sound->rangeOffset > fileSize)
        return fail(ERR_FILE_BAD);
    // A length of 0 means up to the end of the file. In a 1000-byte file with offset 200, lengths
    // 0 and 900 both give 800.
    const uint32_t available = fileSize - sound->rangeOffset;
    const uint32_t rangeSize = sound->rangeLength ? std::min(sound->rangeLength, available) : available;
    if (Result r = sound->fileSeek(sound->file, sound->rangeOffset, sound->fileUserData))
        return fail(r);
    uint8_t header[kHeaderBytes];
    size_t got = 0;
    if (Result r = ReadFully(sound, header, std::min<size_t>(kHeaderBytes, rangeSize), &got))
        return fail(r);
    // Sample banks are not decoded by this kit.
    if (sound->suggestedType == SOUND_TYPE_SAMPLEBANK)
        return fail(ERR_FORMAT);
    if (LooksLikeOgg(header, got) && sound->IsStream())
    {
        // A stream decodes a window at a time from the file, which stays open for it.
        const OggFileRange range{sound->file, sound->fileUserData, sound->fileRead, sound->fileSeek, sound->rangeOffset, rangeSize};
        if (Result r = OpenOggStream(range, &sound->oggStream, &sound->layout, &sound->frames))
            return fail(r);
        sound->type = SOUND_TYPE_OGGVORBIS;
        // The window holds as many frames as the buffer size covers, but at least one, so that
        // ReadFrame can always advance. For example, 4096 bytes at 4 bytes per frame make 1024
        // frames, or 2048 floats in stereo.
        const uint32_t windowFrames = std::max(1u, sound->streamBufferBytes / static_cast<uint32_t>(sound->layout.BytesPerFrame()));
        sound->decodedWindow.resize(size_t(windowFrames) * size_t(sound->layout.channels));
        sound->windowFrames = 0;
        sound->loopStart = 0;
        sound->loopEnd = sound->frames;
        return OK;
    }
    if (LooksLikeOgg(header, got))
    {
        // Decoded whole: every voice then reads the floats.
        KitVector<uint8_t, MEMORY_SAMPLEDATA> encoded(rangeSize);
        // The read position is just past the header, so the rest follows without a seek. Of a
        // 10000-byte range, 4096 bytes come from `header` and 5904 from the file.
        std::memcpy(encoded.data(), header, got);
        size_t rest = 0;
        if (rangeSize > got)
        {
            if (Result r = ReadFully(sound, encoded.data() + got, rangeSize - got, &rest))
                return fail(r);
        }
        // If the file ended early, the tail that was never filled is cut off before decoding.
        encoded.resize(got + rest);
        if (Result r = DecodeOggVorbis(encoded.data(), encoded.size(), &sound->layout, &sound->frames, &sound->samples))
            return fail(r);
        sound->type = SOUND_TYPE_OGGVORBIS;
        fail(OK);
        sound->loopStart = 0;
        sound->loopEnd = sound->frames;
        return OK;
    }
    if (Result r = ParseWavHeader(header, got, rangeSize, &sound->layout))
        return fail(r);
    const uint32_t bytesPerFrame = static_cast<uint32_t>(sound->layout.BytesPerFrame());
    sound->frames = sound->layout.Frames();
    // Position in the whole file, as the seek hook expects: a range at 100 with its samples at 44
    // gives 144.
    sound->dataStart = uint64_t(sound->rangeOffset) + sound->layout.dataOffset;
    if (sound->IsStream())
    {
        const uint32_t windowFrames = std::max(1u, sound->streamBufferBytes / bytesPerFrame);
        sound->window.resize(size_t(windowFrames) * bytesPerFrame);
        sound->windowFrames = 0;
    }
    else
    {
        // The header read usually ran on into the samples, so the position goes back to their
        // start.
        if (Result r = sound->fileSeek(sound->file, static_cast<unsigned int>(sound->dataStart), sound->fileUserData))
            return fail(r);
        sound->raw.resize(sound->layout.dataBytes);
        if (Result r = ReadFully(sound, sound->raw.data(), sound->raw.size(), &got))
            return fail(r);
        // A file cut short plays what it holds.
        sound->frames = static_cast<uint32_t>(got / bytesPerFrame);
        // Drops a partial last frame: 10 bytes at 4 bytes per frame leave 2 frames in 8 bytes.
        sound->raw.resize(size_t(sound->frames) * bytesPerFrame);
        // With this mode the raw bytes stay and ReadFrame converts them frame by frame, which
        // costs work per read but saves the memory of the floats.
        if (!(sound->mode & MODE_CREATECOMPRESSEDSAMPLE))
        {
            sound->samples.resize(size_t(sound->frames) * size_t(sound->layout.channels));
            DecodeWavFrames(sound->layout, sound->raw.data(), sound->frames, sound->samples.data());
            // Swapping with an empty vector gives the memory back; clear() would keep the
            // capacity.
            KitVector<uint8_t, MEMORY_SAMPLEDATA>().swap(sound->raw);
        }
        fail(OK);
    }
    sound->loopStart = 0;
    sound->loopEnd = sound->frames;
    return OK;
}

// Writes one float per channel to `out`, which must have room for them. The forms are tried in
// order: decoded floats, Ogg stream, raw bytes, WAV stream. On false `out` is left untouched.
bool SoundData::ReadFrame(uint32_t index, float* out)
{
    const int channels = layout.channels;
    if (index >= frames)
        return false;
    if (!samples.empty())
    {
        std::memcpy(out, samples.data() + size_t(index) * size_t(channels), sizeof(float) * size_t(channels));
        return true;
    }
    if (oggStream)
    {
        // A window starting at 4096 with 1024 frames serves 4096 to 5119; frame 5120 or a jump
        // back refills it from the wanted frame on. Reading forwards therefore costs one refill
        // per window.
        if (index < windowFirstFrame || index >= windowFirstFrame + windowFrames)
        {
            const uint32_t capacity = static_cast<uint32_t>(decodedWindow.size() / size_t(channels));
            windowFirstFrame = index;
            windowFrames = ReadOggStream(oggStream, index, std::min(capacity, frames - index), decodedWindow.data());
            if (windowFrames == 0)
                return false;
        }
        std::memcpy(out, decodedWindow.data() + size_t(index - windowFirstFrame) * size_t(channels), sizeof(float) * size_t(channels));
        return true;
    }
    const size_t bytesPerFrame = static_cast<size_t>(layout.BytesPerFrame());
    if (!raw.empty())
    {
        DecodeWavFrames(layout, raw.data() + index * bytesPerFrame, 1, out);
        return true;
    }
    if (!file)
        return false;
    if (index < windowFirstFrame || index >= windowFirstFrame + windowFrames)
    {
        const uint32_t capacity = static_cast<uint32_t>(window.size() / bytesPerFrame);
        // Capped at the frames left, so that chunks stored after the samples are not read as
        // sound.
        const uint32_t want = std::min(capacity, frames - index);
        // Emptied before the seek and the read, so that after a failure the next call does not
        // take the half-overwritten window for valid.
        windowFrames = 0;
        if (fileSeek(file, static_cast<unsigned int>(dataStart + uint64_t(index) * bytesPerFrame), fileUserData))
            return false;
        size_t got = 0;
        if (ReadFully(this, window.data(), size_t(want) * bytesPerFrame, &got) != OK)
            return false;
        windowFirstFrame = index;
        windowFrames = static_cast<uint32_t>(got / bytesPerFrame);
        if (windowFrames == 0)
            return false;
    }
    DecodeWavFrames(layout, window.data() + (index - windowFirstFrame) * bytesPerFrame, 1, out);
    return true;
}

namespace
{
// Takes the oldest queued sound first and holds the lock except during OpenSound. A stop request
// is tested before the queue, so sounds still waiting then are left unopened by this thread.
void* LoaderMain(void* argument)
{
    auto& s = *static_cast<SystemState*>(argument);
    Held held(s.lock);
    for (;;)
    {
        s.loaderWake.wait(held, [&] { return s.loaderStop || !s.pendingLoads.empty(); });
        if (s.loaderStop)
            return nullptr;
        SoundData* sound = s.pendingLoads.front();
        s.pendingLoads.erase(s.pendingLoads.begin());
        // Set before the lock is let go. The sound has left the queue by now, so this flag is how
        // Sound::release knows that it must wait.
        sound->loadRunning = true;
        held.unlock();
        const Result r = SystemState::OpenSound(sound);
        held.lock();
        // The result is stored before the state, so whoever sees OPENSTATE_ERROR finds its code in
        // place.
        sound->openResult = r;
        sound->loadRunning = false;
        sound->openState.store(r == OK ? OPENSTATE_READY : OPENSTATE_ERROR);
        s.loadFinished.notify_all();
    }
}
}

// createSound calls this with the lock held, so the new thread waits at its first lock until
// loaderRunning is set. If no thread can be created the flag stays false, and StepLoads then opens
// the queued sounds.
void SystemState::StartLoader()
{
    if (loaderRunning)
        return;
    loaderStop = false;
    if (pthread_create(&loaderThread, nullptr, LoaderMain, this) != 0)
        return;
    pthread_setname_np(loaderThread, "AudioKitLoader");
    loaderRunning = true;
}

void SystemState::StopLoader()
{
    {
        Held held(lock);
        if (!loaderRunning)
            return;
        loaderStop = true;
        loaderWake.notify_all();
    }
    // Joined without the lock, because LoaderMain must take it again to see loaderStop and leave.
    // A caller holding the lock would wait forever.
    pthread_join(loaderThread, nullptr);
    Held held(lock);
    loaderRunning = false;
}

// Opens the queued sounds on the calling thread when stepping is on, the output is manual or no
// loader runs. One call empties the queue, in the order of creation.
void SystemState::StepLoads()
{
    if (!(loaderStepping || IsManual() || !loaderRunning) || loadsHeld)
        return;
    while (!pendingLoads.empty())
    {
        SoundData* sound = pendingLoads.front();
        pendingLoads.erase(pendingLoads.begin());
        const Result r = OpenSound(sound);
        sound->openResult = r;
        sound->openState.store(r == OK ? OPENSTATE_READY : OPENSTATE_ERROR);
    }
}
}

Result System::createSound(const char* nameOrData, Mode mode, CreateSoundExInfo* info, Sound** sound)
{
    SystemState& s = *m_Impl;
    Held held(s.lock);
    if (Result r = EnterCall(s, this, "System::createSound", nameOrData ? nameOrData : "", mode))
        return r;
    // Cleared before the checks below, so that a call they refuse leaves null in the caller's
    // pointer.
    if (sound)
        *sound = nullptr;
    if (!nameOrData || !sound || (info && info->cbsize != static_cast<int>(sizeof(CreateSoundExInfo))))
        return ERR_INVALID_PARAM;
    if (!s.initialized)
        return ERR_UNINITIALIZED;
    auto* data = KitNew<SoundData>();
    data->mode = mode;
    data->path = nameOrData;
    // The hooks are copied per sound, so changing them on the System later does not affect sounds
    // already created. Where the open hook is null, OpenSound fills in the plain file functions.
    data->fileOpen = s.fileOpen;
    data->fileClose = s.fileClose;
    data->fileRead = s.fileRead;
    data->fileSeek = s.fileSeek;
    data->streamBufferBytes = std::max(s.streamBufferSize, 4096u);
    if (info)
    {
        data->rangeOffset = info->fileoffset;
        data->rangeLength = info->length;
        data->userData = info->userdata;
        data->suggestedType = info->suggestedsoundtype;
    }
    // The handle is handed out before the file is touched, so a missing file is not reported here
    // but through the open state.
    if (mode & MODE_NONBLOCKING)
    {
        auto* handle = KitNew<SoundHandle>();
        handle->owner = &s;
        handle->data = data;
        data->handle = handle;
        s.soundHandles.push_back(handle);
        s.sounds.push_back(data);
        s.pendingLoads.push_back(data);
        if (!(s.loaderStepping || s.IsManual()))
        {
            s.StartLoader();
            s.loaderWake.notify_all();
        }
        *sound = handle;
        return OK;
    }
    // A blocking open reads without the lock, so other threads keep using the kit meanwhile.
    held.unlock();
    // The data is in no list yet, so no other thread can reach it while the lock is free.
    const Result r = SystemState::OpenSound(data);
    held.lock();
    if (r != OK)
    {
        KitDelete(data);
        return r;
    }
    data->openState.store(OPENSTATE_READY);
    // The System may have been shut down during the read. A stream still has its file open, so
    // that is closed before the data is deleted.
    if (!s.initialized)
    {
        s.CloseSoundFile(data);
        KitDelete(data);
        return ERR_UNINITIALIZED;
    }
    auto* handle = KitNew<SoundHandle>();
    handle->owner = &s;
    handle->data = data;
    data->handle = handle;
    s.soundHandles.push_back(handle);
    s.sounds.push_back(data);
    *sound = handle;
    return OK;
}
}
