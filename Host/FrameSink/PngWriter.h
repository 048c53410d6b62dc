#pragma once
// Writes presented frames as PNG files: "frame-%06d.png" for the main screen and
// "frame-%06d-display%d.png" for other screens.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Host/FrameSink/CaptureSelection.h"
#include "Host/FrameSink/FrameSink.h"

namespace host::framesink
{
// Writes one frame as a top-down RGB PNG (opaque, as a screen shows it); logs the file and the reason and returns false on failure.
bool WritePng(const std::filesystem::path& path, const Frame& frame);
std::string FrameFileName(int screen, uint64_t tick);

class PngWriter : public FrameConsumer
{
public:
    // `lastTick` is the run's final tick when known (a frame limit); "last" without it keeps the
    // latest frame in memory and writes it at the end of the run.
    PngWriter(std::filesystem::path folder, CaptureSelection selection, std::optional<uint64_t> lastTick);

    bool WantsFrame(int screen, uint64_t tick) const override;
    void Receive(const Frame& frame) override;
    void Finish() override;

    size_t FailedWrites() const { return m_Failed; }

private:
    struct Kept
    {
        Frame frame;
        std::vector<uint8_t> pixels;
    };

    std::filesystem::path m_Folder;
    CaptureSelection m_Selection;
    std::optional<uint64_t> m_LastTick;
    std::vector<Kept> m_Latest;    // per screen, for "last" without a known end
    size_t m_Failed = 0;
};
}
