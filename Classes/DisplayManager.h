#pragma once
// One connection per screen the device reports, all owned by the one display manager. A
// connection owns its screen's window, view and rendering-surface record; the manager follows
// screens coming and going, keeps the engine's display list current and runs the per-frame
// steps over every display. Main thread only.
#include <memory>
#include <vector>

#include "Classes/DisplaySurface.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/QuartzCore/Geometry.h"

namespace host::uikit
{
class Screen;
class View;
class Window;
}

class DisplayConnection
{
public:
    using Screen = host::uikit::Screen;
    using Size = host::quartzcore::Size;

    explicit DisplayConnection(std::shared_ptr<Screen> screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void createWithWindowAndView(std::shared_ptr<host::uikit::Window> window, std::shared_ptr<host::uikit::View> view);
    void createView(bool useForRendering, bool show = true);
    void shouldShowWindow(bool show);
    void initRendering();
    void recreateSurface(const RenderingSurfaceParams& params);
    // Takes effect after the next present.
    void requestRenderingResolution(Size size);
    void present();

    const std::shared_ptr<Screen>& screen() const { return _screen; }
    const std::shared_ptr<host::uikit::Window>& window() const { return _window; }
    const std::shared_ptr<host::uikit::View>& view() const { return _view; }
    Size screenSize() const { return _screenSize; }
    Size requestedRenderingSize() const { return _requestedRenderingSize; }
    OrvanDisplaySurfaceBase* surface() const { return _surface.get(); }
    OrvanDisplaySurfaceGLES* surfaceGLES() const;
    OrvanDisplaySurfaceMTL* surfaceMTL() const;
    // Makes the view and the surface when they do not exist yet.
    void ensureSurface();

private:
    void destroySurface();

    bool _needRecreateSurface = false;
    Size _requestedRenderingSize{-1, -1};
    std::shared_ptr<Screen> _screen;
    std::shared_ptr<host::uikit::Window> _window;
    std::shared_ptr<host::uikit::View> _view;
    Size _screenSize;
    std::unique_ptr<OrvanDisplaySurfaceBase> _surface;
};

class DisplayManager
{
public:
    using Screen = host::uikit::Screen;
    static constexpr unsigned kMaximumEngineDisplays = 8;

    // Makes the instance; a second call reports the mistake and keeps the first.
    static void Initialize();
    static DisplayManager& Instance();
    // Null before the instance exists.
    static DisplayManager* ExistingInstance();
    // Drops the instance and every connection (test start-up).
    static void Shutdown();

    ~DisplayManager();

    unsigned displayCount() const { return static_cast<unsigned>(m_Connections.size()); }
    bool displayAvailable(const Screen* screen) const { return display(screen) != nullptr; }
    DisplayConnection* display(const Screen* screen) const;
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    void updateDisplayListCacheInOrvan();
    template <typename Block>
    void enumerateDisplaysWithBlock(Block block) const
    {
        for (const auto& connection : m_Connections)
            if (connection->surface())
                block(*connection);
    }
    template <typename Block>
    void enumerateNonMainDisplaysWithBlock(Block block) const
    {
        for (const auto& connection : m_Connections)
            if (connection->surface() && connection.get() != _mainDisplay)
                block(*connection);
    }
    void startFrameRendering();
    void endFrameRendering();
    void present();
    // The present of a whole frame: on Metal the main display first, then the others.
    void presentAll(bool metal);

    void screenDidConnect(const Screen* screen);
    void screenDidDisconnect(const Screen* screen);

private:
    DisplayManager();
    void registerScreen(std::shared_ptr<Screen> screen);

    // In the order screens were registered.
    std::vector<std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* _mainDisplay = nullptr;
    host::foundation::NotificationCenter* m_Center = nullptr;
    std::vector<host::foundation::NotificationCenter::ObserverToken> m_Observers;
};

// The scale a screen's rendering view is made at.
float ShellScreenScale(const host::uikit::Screen& screen);

// The main display's record; null without a manager or a surface.
OrvanDisplaySurfaceBase* MainDisplaySurface();

// The engine's questions.
unsigned ShellDisplayCount();
int ShellMainDisplayIndex();
void ShellDisplaySystemSize(void* screen, int* width, int* height);
void ShellDisplayRenderingSize(void* screen, int* width, int* height);
std::shared_ptr<host::gles::Context> ShellMainDisplayGLContext();
void ShellStartFrameRendering();
void ShellDestroyDisplayRenderBuffers();
