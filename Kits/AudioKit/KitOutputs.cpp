#include <chrono>
#include <cmath>
#include <cstring>

#include "Host/Darwin/Clock.h"
#include "Kits/AudioKit/KitObjects.h"

namespace audiokit::detail
{
namespace
{
constexpr uint32_t kWavHeaderBytes = 44;

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// A 32-bit float WAV header (format tag 3) for `dataBytes` bytes of samples.
void WriteWavHeader(FILE* file, int channels, int rate, uint64_t dataBytes)
{
    const uint32_t data = dataBytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(dataBytes);
    uint8_t header[kWavHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    Put32(header + 4, 36 + data);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, 16);
    Put16(header + 20, 3);
    Put16(header + 22, static_cast<uint16_t>(channels));
    Put32(header + 24, static_cast<uint32_t>(rate));
    Put32(header + 28, static_cast<uint32_t>(rate * channels * 4));
    Put16(header + 32, static_cast<uint16_t>(channels * 4));
    Put16(header + 34, 32);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, data);
    std::fseek(file, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof(header), file);
    std::fseek(file, 0, SEEK_END);
}

// Process configuration set by the host before any System exists.
DeviceOutputCalls g_DeviceOutput;

bool IsPaced(OutputType output)
{
    return output == OUTPUTTYPE_NOSOUND || output == OUTPUTTYPE_WAVWRITER || output == OUTPUTTYPE_HOSTDEVICE;
}

void MixDueBlocks(SystemState& s, uint64_t upTo)
{
    for (;;)
    {
        {
            std::lock_guard pacing(s.pacingLock);
            if (s.blocksDone >= upTo || s.pacingStop)
                return;
        }
        {
            std::lock_guard held(s.lock);
            s.MixBlock(s.mixScratch.data());
            s.WriteBlock(s.mixScratch.data());
        }
        std::lock_guard pacing(s.pacingLock);
        ++s.blocksDone;
    }
}

// The real-clock pacing: every half block, mixes the blocks the clock says are due.
void CatchUpWithClock(void* context, double)
{
    static_cast<SystemState*>(context)->PaceLockStep();
}

void* MixerMain(void* argument)
{
    auto& s = *static_cast<SystemState*>(argument);
    const double blockSeconds = double(s.blockLength) / double(s.sampleRate);
    for (;;)
    {
        {
            std::lock_guard pacing(s.pacingLock);
            if (s.pacingStop)
                return nullptr;
        }
        MixDueBlocks(s, static_cast<uint64_t>(std::floor((s.ClockNow() - s.clockStart) / blockSeconds)));
        std::unique_lock pacing(s.pacingLock);
        s.pacingWake.wait_for(pacing, std::chrono::duration<double>(blockSeconds / 2), [&] { return s.pacingStop; });
    }
}
}

}

namespace audiokit
{
void SetDeviceOutput(const DeviceOutputCalls& calls)
{
    detail::g_DeviceOutput = calls;
}
}

namespace audiokit::detail
{
double SystemState::ClockNow() const
{
    if (clockOverridden)
        return clockSource(clockContext);
    return host::darwin::HostClock().Uptime();
}

Result SystemState::OpenOutput()
{
    mixScratch.resize(size_t(blockLength) * size_t(OutputChannels()));
    if (openedOutput == OUTPUTTYPE_WAVWRITER || openedOutput == OUTPUTTYPE_WAVWRITER_MANUAL)
    {
        if (outputFile.empty())
            return ERR_OUTPUT_INIT;
        waveFile = std::fopen(outputFile.c_str(), "wb");
        if (!waveFile)
            return ERR_OUTPUT_INIT;
        waveDataBytes = 0;
        WriteWavHeader(waveFile, OutputChannels(), sampleRate, 0);
    }
    if (openedOutput == OUTPUTTYPE_HOSTDEVICE)
    {
        if (!g_DeviceOutput.open || !g_DeviceOutput.open(sampleRate, OutputChannels()))
            return ERR_OUTPUT_INIT;
        deviceOpen = true;
    }
    if (!IsPaced(openedOutput))
        return OK;
    lockStep = clockOverridden ? clockLockStep : host::darwin::HostClock().Mode() == host::darwin::ClockMode::Virtual;
    clockStart = ClockNow();
    blocksWanted = 0;
    blocksDone = 0;
    pacingStop = false;
    // In lock-step the update waits for the due blocks in any case: it mixes them itself, with no
    // hand-over to a thread that may not get a core at once.
    if (lockStep)
    {
        pacedInline = true;
        // On the host's virtual clock the mix catches up as the clock moves, before the frame of the new
        // time changes what plays: the samples up to a time are what the game played until then. (Mixed at
        // the update, the frame's own changes would reach back into the samples since the last frame.)
        if (!clockOverridden)
            host::darwin::HostClock().AddAdvanceObserver(&CatchUpWithClock, this);
        return OK;
    }
    if (pthread_create(&mixerThread, nullptr, MixerMain, this) != 0)
    {
        if (waveFile)
            std::fclose(waveFile);
        waveFile = nullptr;
        CloseDevice();
        return ERR_OUTPUT_INIT;
    }
    pthread_setname_np(mixerThread, "AudioKitMixer");
    mixerRunning = true;
    return OK;
}

void SystemState::PaceLockStep()
{
    if (!pacedInline)
        return;
    const double blockSeconds = double(blockLength) / double(sampleRate);
    const double elapsed = ClockNow() - clockStart;
    // A block that ends at the clock's time is due although the subtraction's rounding leaves it a hair short.
    const uint64_t due = elapsed > 0.0 ? static_cast<uint64_t>(std::floor(elapsed / blockSeconds + 1e-6)) : 0;
    uint64_t wanted = 0;
    {
        std::lock_guard pacing(pacingLock);
        if (due > blocksWanted)
            blocksWanted = due;
        wanted = blocksWanted;
    }
    MixDueBlocks(*this, wanted);
}

void SystemState::CloseDevice()
{
    if (deviceOpen && g_DeviceOutput.close)
        g_DeviceOutput.close();
    deviceOpen = false;
}

void SystemState::CloseOutput()
{
    if (mixerRunning)
    {
        {
            std::lock_guard pacing(pacingLock);
            pacingStop = true;
        }
        pacingWake.notify_all();
        pthread_join(mixerThread, nullptr);
        mixerRunning = false;
    }
    if (pacedInline && !clockOverridden)
        host::darwin::HostClock().RemoveAdvanceObserver(&CatchUpWithClock, this);
    pacedInline = false;
    std::lock_guard held(lock);
    if (waveFile)
    {
        WriteWavHeader(waveFile, OutputChannels(), sampleRate, waveDataBytes);
        std::fclose(waveFile);
        waveFile = nullptr;
    }
    CloseDevice();
}

void SystemState::WriteBlock(const float* block)
{
    const size_t samples = size_t(blockLength) * size_t(OutputChannels());
    if (waveFile)
    {
        waveDataBytes += std::fwrite(block, sizeof(float), samples, waveFile) * sizeof(float);
    }
    if (deviceOpen && g_DeviceOutput.play)
        g_DeviceOutput.play(block, blockLength);
    if (capturing)
        capture.insert(capture.end(), block, block + samples);
}
}
