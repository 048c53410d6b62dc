#pragma once
// The desktop window that stands in for the device's screen: it shows each presented frame of the
// main screen, letterboxed and scaled with its aspect kept, and turns the person's mouse, touch
// screen, keys, controller and window changes into input events on the host's feed (see
// WindowInputMapper). It takes no more frames than the display refreshes. The engine's GL contexts stay off-screen: the window gets the frames the
// frame sink reads back and draws them with SDL's software renderer, so no GL context of its own
// ever becomes current on the engine's thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Foundation/RunLoop.h"
#include "Host/FrameSink/FrameSink.h"
#include "Host/Input/ScriptedInput.h"

namespace host::window
{
struct WindowSettings
{
    int32_t imageWidth = 0;     // the device screen's pixels
    int32_t imageHeight = 0;
    double scale = 0.0;         // window pixels per image pixel; 0: fit the desktop
    std::string title;
};

class HostWindow : public framesink::FrameConsumer
{
public:
    // Opens and shows the window; null, with the reason in `error`, when there is no display or the
    // window can't be made.
    static std::shared_ptr<HostWindow> Open(const WindowSettings& settings, std::string* error);
    ~HostWindow() override;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Starts delivering the window's input into `feed` (attached to `runLoop` just before) and
    // showing frames at the end of each turn of `runLoop`.
    void Attach(foundation::RunLoop& runLoop, input::ScriptedInput& feed);
    void Detach();

    bool WantsFrame(int screen, uint64_t tick) const override;
    void Receive(const framesink::Frame& frame) override;

    // The window's size in pixels (its renderer's output).
    void OutputSize(int32_t& width, int32_t& height) const;
    uint64_t ShownFrames() const { return m_ShownFrames; }

    struct State;

private:
    HostWindow() = default;
    class Poll;
    // Takes the window's events; shows the newest frame when one came or the window needs drawing.
    void Turn();
    void PumpEvents();
    void Show();

    std::unique_ptr<State> m_State;
    foundation::RunLoop* m_RunLoop = nullptr;
    input::ScriptedInput* m_Feed = nullptr;
    std::shared_ptr<Poll> m_Poll;
    // The newest frame, copied when it arrives (a presenter may run on another thread).
    mutable std::mutex m_FrameMutex;
    std::vector<uint8_t> m_Pixels;
    int32_t m_FrameWidth = 0, m_FrameHeight = 0;
    bool m_FrameNew = false;
    double m_RefreshSeconds = 1.0 / 60.0;
    mutable uint64_t m_DecidedTick = 0;
    mutable bool m_Wanted = false;
    mutable double m_LastWanted = -1e9;
    bool m_Redraw = true;
    uint64_t m_ShownFrames = 0;
};
}
