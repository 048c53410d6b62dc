/*
 * Shows the app's frames in a desktop window through SDL and turns the window's events into input
 * for the run loop's feed. Receive stores the newest frame under m_FrameMutex, and Show later
 * uploads and draws it. Attach connects the window to a run loop, after which Turn runs at the end
 * of each loop turn, or from Poll when turns stop coming; it pumps events first and draws second.
 * Pointer positions pass through State, which maps them into the image, then through the mapper,
 * whose callback stamps them and adds them to the feed.
 */
#include "Host/Window/HostWindow.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Host/Foundation/Log.h"
#include "Host/Window/SdlLibrary.h"
#include "Host/Window/WindowGeometry.h"
#include "Host/Window/WindowInputMapper.h"

namespace host::window
{
namespace
{
// While the frames are suspended (the app in the background) the window still takes its events this often.
constexpr double kIdlePollSeconds = 0.05;
// A wheel pinch lifts its fingers when the wheel has been still this long.
constexpr double kWheelPinchIdleSeconds = 0.4;

// Uses write and _exit directly, so no exit handlers or destructors run against the dead
// connection. The length leaves out the string's closing zero.
int LostDisplay(Display*)
{
    // Xlib ends the process after this returns; say why in one line first.
    static const char message[] = "orvan-player: the window's display connection was lost\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
    _exit(1);
}

// Goes by scancode, which names a key's position, so the four letter keys stay together on any
// keyboard layout.
std::optional<TiltKey> TiltKeyOf(SDL_Scancode code)
{
    switch (code)
    {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A: return TiltKey::Left;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D: return TiltKey::Right;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W: return TiltKey::Up;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S: return TiltKey::Down;
    default: return std::nullopt;
    }
}

// The keys that type no text but have a key name.
const char* KeyName(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    case SDLK_ESCAPE: return "escape";
    case SDLK_DELETE: return "delete";
    default: return nullptr;
    }
}

// Typed text without the tilt keys' letters.
std::string TypedText(const char* text)
{
    // Works byte by byte: "sand" becomes "n". Bytes of multi-byte UTF-8 characters are outside
    // ASCII and so never match a letter in the list.
    std::string kept;
    for (const char* c = text; *c; ++c)
        if (!std::strchr("wasdWASD", *c))
            kept += *c;
    return kept;
}

// Real elapsed time, separate from the run loop's clock, which may be virtual. Use it only for
// differences between two of its own readings.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

// Owns the SDL objects. It is created only after InitSubSystem has succeeded, so its destructor
// can balance that call even when Open fails halfway and some pointers are still null.
struct HostWindow::State
{
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    std::unique_ptr<WindowInputMapper> mapper;
    std::vector<SDL_GameController*> controllers;
    double lastWheel = 0.0;
    double lastPoll = 0.0;

    ~State()
    {
        for (SDL_GameController* controller : controllers)
            Sdl().GameControllerClose(controller);
        // The texture belongs to the renderer and the renderer to the window, so they are released
        // in that order.
        if (texture)
            Sdl().DestroyTexture(texture);
        if (renderer)
            Sdl().DestroyRenderer(renderer);
        if (window)
            Sdl().DestroyWindow(window);
        Sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        // The last one out lets SDL free what it keeps for the desktop (its D-Bus connection).
        if (Sdl().WasInit(SDL_INIT_EVERYTHING) == 0)
            Sdl().Quit();
    }

    // The part of the output, in pixels, that the image covers. Drawing and pointer mapping both
    // use it, so a click lands on what is seen there.
    PixelRect ImageRect() const
    {
        int w = 0, h = 0;
        Sdl().GetRendererOutputSize(renderer, &w, &h);
        return FitImage(w, h, imageWidth, imageHeight);
    }
    // A position in window coordinates, which on a high-density display are fewer than its pixels.
    ImagePoint At(int x, int y) const
    {
        int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
        Sdl().GetWindowSize(window, &windowW, &windowH);
        Sdl().GetRendererOutputSize(renderer, &outputW, &outputH);
        // With a 400-wide window and an 800-pixel output the factor is 2, so x = 100 becomes pixel
        // 200. A window size of zero falls back to 1 to avoid dividing by zero.
        const double sx = windowW > 0 ? double(outputW) / windowW : 1.0;
        const double sy = windowH > 0 ? double(outputH) / windowH : 1.0;
        return ToImage(ImageRect(), x * sx, y * sy);
    }
};

// Wakes the run loop for the window's events when nothing else does (frames suspended).
class HostWindow::Poll : public foundation::RunLoopSource
{
public:
    explicit Poll(HostWindow& owner) : m_Owner(owner) {}
    // Each Turn moves lastPoll forward, so this source comes due only after 0.05 s without one: a
    // last turn at 10.00 makes it due at 10.05.
    double NextDueTime() const override { return m_Owner.m_State->lastPoll + kIdlePollSeconds; }
    void Fire(double) override { m_Owner.Turn(); }

private:
    HostWindow& m_Owner;
};

std::shared_ptr<HostWindow> HostWindow::Open(const WindowSettings& settings, std::string* error)
{
    std::string unloaded;
    // Must succeed before the first Sdl() call below, since those calls go through the loaded
    // library.
    if (LoadedSdl(&unloaded) == nullptr)
    {
        *error = "can't open the window: " + unloaded;
        return nullptr;
    }
    // The engine's GL stays off-screen; the window is drawn in software and makes no GL context.
    Sdl().SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Hints are set ahead of InitSubSystem and the creation of the window and renderer, which are
    // the steps that read them.
    Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Sdl().SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The frame is scaled into the window by blending its texels: nearest sampling drops the one-pixel strokes of
    // small text (and thin lines) at a scale below 1.
    Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Touches and mouse stay apart: each comes as itself only.
    Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (Sdl().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
    {
        *error = std::string("can't open the window: no display (") + Sdl().GetError() + ")";
        return nullptr;
    }
    // Only a desktop shows a window; SDL's stand-in drivers would run the app with nothing to see.
    const char* driver = Sdl().GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))
    {
        *error = std::string("can't open the window: no display (video driver ") + (driver ? driver : "none") + ")";
        // No State exists yet to undo the initialisation, so it is undone by hand here; the later
        // failure paths leave it to State's destructor.
        Sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    std::shared_ptr<HostWindow> window(new HostWindow());
    window->m_State = std::make_unique<State>();
    State& s = *window->m_State;
    s.imageWidth = settings.imageWidth;
    s.imageHeight = settings.imageHeight;
    SDL_Rect desktop{0, 0, 0, 0};
    // If the usable area can't be read, a zero width and height are passed on to
    // InitialWindowSize.
    if (Sdl().GetDisplayUsableBounds(0, &desktop) != 0)
        desktop = {0, 0, 0, 0};
    const WindowSize size = InitialWindowSize(settings.imageWidth, settings.imageHeight, desktop.w, desktop.h, settings.scale);
    s.window = Sdl().CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window)
    {
        *error = std::string("can't open the window: ") + Sdl().GetError();
        return nullptr;
    }
    s.renderer = Sdl().CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer)
    {
        *error = std::string("can't draw into the window: ") + Sdl().GetError();
        return nullptr;
    }
    // The handler belongs to Xlib, so it is installed only when SDL really runs on X11.
    if (std::strcmp(driver, "x11") == 0)
        reinterpret_cast<decltype(&XSetIOErrorHandler)>(Sdl().setXIOErrorHandler)(LostDisplay);
    Sdl().StartTextInput();
    SDL_DisplayMode mode{};
    // The display index is negative on failure, hence the clamp to display 0. A 60 Hz mode gives
    // about 0.0167 s per frame; an unknown rate, reported as 0, leaves m_RefreshSeconds as it was.
    if (Sdl().GetCurrentDisplayMode(std::max(0, Sdl().GetWindowDisplayIndex(s.window)), &mode) == 0 && mode.refresh_rate > 0)
        window->m_RefreshSeconds = 1.0 / mode.refresh_rate;
    // Forces a first paint, so the window is black rather than undefined until a frame arrives.
    window->m_Redraw = true;
    window->Show();
    return window;
}

HostWindow::~HostWindow()
{
    Detach();
}

void HostWindow::Attach(foundation::RunLoop& runLoop, input::ScriptedInput& feed)
{
    // Leaves any earlier run loop first. The new loop and feed are kept as plain pointers, so both
    // must live until Detach.
    Detach();
    m_RunLoop = &runLoop;
    m_Feed = &feed;
    // On the virtual clock an event is due before the coming frame, and records so; on the real
    // clock it is due at the moment it came, counted from the feed's start as the feed counts.
    const double start = runLoop.GetClock().Uptime();
    m_State->mapper = std::make_unique<WindowInputMapper>([this, start](input::InputEvent event) {
        const darwin::Clock& clock = m_RunLoop->GetClock();
        // With a start of 12.0, an event arriving at 15.5 is stamped 3.5. On a virtual clock the
        // time set by the mapper is left alone.
        if (clock.Mode() == darwin::ClockMode::Real)
            event.time = std::max(0.0, clock.Uptime() - start);
        m_Feed->Add(std::move(event));
    });
    m_State->lastPoll = start;
    // The poll source and the observer both refer back to this window, so Detach must remove them
    // before it is destroyed.
    m_Poll = std::make_shared<Poll>(*this);
    runLoop.AddInputSource(m_Poll);
    runLoop.SetEndOfTurnObserver(this, [this] { Turn(); });
}

void HostWindow::Detach()
{
    // Makes a repeated call harmless, as both Attach and the destructor call this without
    // checking.
    if (!m_RunLoop)
        return;
    m_RunLoop->RemoveEndOfTurnObserver(this);
    m_RunLoop->RemoveSource(m_Poll.get());
    m_RunLoop = nullptr;
    m_Feed = nullptr;
}

bool HostWindow::WantsFrame(int screen, uint64_t tick) const
{
    if (screen != 0)
        return false;
    // The display shows no more frames than its refresh rate, so frames that come faster (a run at
    // fixed pace) are not read back. Asked more than once per frame: one answer per tick.
    std::lock_guard held(m_FrameMutex);
    // The first question in a tick decides and later ones reuse the answer. Deciding again would
    // find m_LastWanted just updated and turn a yes into a no.
    if (tick != m_DecidedTick)
    {
        m_DecidedTick = tick;
        const double now = SteadySeconds();
        // The 0.9 lets through a frame that comes slightly early. At 60 Hz the limit is 15 ms:
        // with frames every 4.2 ms, those at 4.2, 8.3 and 12.5 ms are refused and the one at 16.7
        // ms is taken.
        m_Wanted = now - m_LastWanted >= m_RefreshSeconds * 0.9;
        if (m_Wanted)
            m_LastWanted = now;
    }
    return m_Wanted;
}

void HostWindow::Receive(const framesink::Frame& frame)
{
    const size_t bytes = framesink::Rgba8ByteCount(frame.width, frame.height);
    // Rejects other screens, sizes with no bytes and buffers shorter than their stated size, which
    // the row copies below would read past.
    if (frame.screen != 0 || bytes == 0 || frame.pixels.size() < bytes)
        return;
    std::lock_guard held(m_FrameMutex);
    // Rows turned top first while copying, so drawing needs no flip.
    m_Pixels.resize(bytes);
    const size_t row = size_t(frame.width) * 4;
    // In a 2 by 3 frame a row is 8 bytes, and y = 0 copies source row 2, from byte 16. A frame not
    // yet shown is simply overwritten, so only the newest one is kept.
    for (int32_t y = 0; y < frame.height; ++y)
        std::memcpy(m_Pixels.data() + size_t(y) * row, frame.pixels.data() + size_t(frame.height - 1 - y) * row, row);
    m_FrameWidth = frame.width;
    m_FrameHeight = frame.height;
    m_FrameNew = true;
}

void HostWindow::OutputSize(int32_t& width, int32_t& height) const
{
    int w = 0, h = 0;
    Sdl().GetRendererOutputSize(m_State->renderer, &w, &h);
    width = w;
    height = h;
}

void HostWindow::Turn()
{
    // Recorded first, which puts off the next Poll. Events come before drawing so that a resize is
    // repainted in this same turn.
    m_State->lastPoll = m_RunLoop ? m_RunLoop->GetClock().Uptime() : 0.0;
    PumpEvents();
    Show();
}

void HostWindow::PumpEvents()
{
    State& s = *m_State;
    WindowInputMapper* mapper = s.mapper.get();
    SDL_Event e;
    while (Sdl().PollEvent(&e))
    {
        // Before the first Attach there is nobody to tell, but the queue is still emptied so that
        // old events do not pile up and arrive late.
        if (!mapper)
            continue;
        switch (e.type)
        {
        case SDL_QUIT: mapper->Close(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED: mapper->Focus(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: mapper->Focus(false); break;
            case SDL_WINDOWEVENT_MINIMIZED: mapper->Minimized(); break;
            case SDL_WINDOWEVENT_RESTORED: mapper->Restored(); break;
            case SDL_WINDOWEVENT_CLOSE: mapper->Close(); break;
            case SDL_WINDOWEVENT_EXPOSED:
            // Only sets the flag; Show repaints once, however many of these events came in the
            // turn.
            case SDL_WINDOWEVENT_SIZE_CHANGED: m_Redraw = true; break;
            default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;    // a touch's mouse copy: the finger comes as itself
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT)
                mapper->LeftButton(down, s.At(e.button.x, e.button.y));
            else if (e.button.button == SDL_BUTTON_RIGHT)
                mapper->RightButton(down, s.At(e.button.x, e.button.y));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                mapper->MouseMoved(s.At(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            // The wheel counts as a pinch only while Ctrl is held; otherwise it is ignored.
            if (Sdl().GetModState() & KMOD_CTRL)
            {
                int x = 0, y = 0;
                Sdl().GetMouseState(&x, &y);
                // A flipped device reports its steps with the opposite sign, so they are turned
                // back: -1.5 flipped becomes 1.5. The precise value keeps part steps from smooth
                // wheels.
                const double steps = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0);
                mapper->PinchWheel(steps, s.At(x, y));
                s.lastWheel = SteadySeconds();
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            int outputW = 0, outputH = 0;
            // Finger positions skip At, because a fraction needs no window-to-pixel factor: 0.25
            // of an 800-pixel output is pixel 200.
            Sdl().GetRendererOutputSize(s.renderer, &outputW, &outputH);
            // Fractions of the window, turned into output pixels.
            const double x = e.tfinger.x * outputW, y = e.tfinger.y * outputH;
            const FingerPhase phase = e.type == SDL_FINGERDOWN ? FingerPhase::Down
                                      : e.type == SDL_FINGERUP ? FingerPhase::Up
                                                               : FingerPhase::Moved;
            mapper->ScreenFinger(int64_t(e.tfinger.fingerId), phase, ToImage(s.ImageRect(), x, y));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const bool down = e.type == SDL_KEYDOWN;
            // Tilt keys pass on both press and release, auto-repeats included. Named keys count
            // once, on the first press, and plain characters arrive separately as SDL_TEXTINPUT.
            if (auto tilt = TiltKeyOf(e.key.keysym.scancode))
                mapper->Tilt(*tilt, down);
            else if (down && !e.key.repeat)
            {
                if (const char* name = KeyName(e.key.keysym.sym))
                    mapper->Key(name);
            }
            // Letting go of either Ctrl key ends the pinch at once, without waiting for the idle
            // time.
            if (!down && (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL))
                mapper->EndWheelPinch();
            break;
        }
        case SDL_TEXTINPUT: mapper->Typed(TypedText(e.text.text)); break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here "which" is a device index to open, whereas in axis events it is an instance ID;
            // the two are not interchangeable.
            if (SDL_GameController* controller = Sdl().GameControllerOpen(e.cdevice.which))
            {
                s.controllers.push_back(controller);
                foundation::Log("Window: controller \"%s\" tilts the device", Sdl().GameControllerName(controller));
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            {
                SDL_GameController* controller = Sdl().GameControllerFromInstanceID(e.caxis.which);
                // An event carries one axis, so both are read to give the stick's full position.
                // Dividing by 32767 makes full right 1.0 and half way about 0.5; full left,
                // -32768, falls just below -1.
                const double x = Sdl().GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0;
                const double y = Sdl().GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0;
                mapper->Stick(x, y);
            }
            break;
        default: break;
        }
    }
    // A wheel at rest sends no event, so its stillness has to be checked each turn: last moved at
    // 5.0, the pinch ends in the first turn after 5.4. lastWheel uses the same steady clock.
    if (mapper && mapper->WheelPinchActive() && SteadySeconds() - s.lastWheel > kWheelPinchIdleSeconds)
        mapper->EndWheelPinch();
}

void HostWindow::Show()
{
    State& s = *m_State;
    {
        // Held during the upload, because Receive resizes and rewrites m_Pixels under the same
        // mutex. It is let go before drawing, which needs only the texture.
        std::lock_guard held(m_FrameMutex);
        if (m_FrameNew)
        {
            // The texture is reused while the frame size stays the same. If creating it failed,
            // the next new frame tries again.
            if (!s.texture || s.textureWidth != m_FrameWidth || s.textureHeight != m_FrameHeight)
            {
                if (s.texture)
                    Sdl().DestroyTexture(s.texture);
                // RGBA32 means the bytes R, G, B, A in memory order on any machine, which matches
                // the frame's four bytes per pixel.
                s.texture = Sdl().CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                              m_FrameWidth, m_FrameHeight);
                s.textureWidth = s.texture ? m_FrameWidth : 0;
                s.textureHeight = s.texture ? m_FrameHeight : 0;
                if (s.texture)
                    Sdl().SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
            }
            // The last argument is the length of a row in bytes: 640 pixels give 2560.
            if (s.texture)
                Sdl().UpdateTexture(s.texture, nullptr, m_Pixels.data(), m_FrameWidth * 4);
            // From here on ImageRect fits the size of the frame itself, so a change of shape moves
            // both the picture and the pointer mapping.
            s.imageWidth = m_FrameWidth;
            s.imageHeight = m_FrameHeight;
            m_FrameNew = false;
            m_Redraw = true;
        }
    }
    if (!m_Redraw)
        return;
    m_Redraw = false;
    // Black fills whatever the fitted image leaves uncovered, and the whole window until there is
    // a texture.
    Sdl().SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    Sdl().RenderClear(s.renderer);
    if (s.texture)
    {
        const PixelRect rect = s.ImageRect();
        const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
        Sdl().RenderCopy(s.renderer, s.texture, nullptr, &target);
        ++m_ShownFrames;
    }
    Sdl().RenderPresent(s.renderer);
}
}
