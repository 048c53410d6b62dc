// Stands in for the app until the real shell exists: one window with a GL ES view that is
// cleared to a fixed colour (RGBA 51, 102, 153, 255) and presented on every display-link tick.
#include <GLES3/gl3.h>

#include "Host/Foundation/Log.h"
#include "Host/OpenGLES/Context.h"
#include "Host/Player/App/ShellEntry.h"
#include "Host/QuartzCore/DisplayLink.h"
#include "Host/UIKit/ApplicationMain.h"
#include "Host/UIKit/Window.h"

namespace
{
using namespace host::uikit;

class SmokeGlView : public View
{
public:
    using View::View;

protected:
    // DidFinishLaunching casts the view's layer to GlesLayer without a check and relies on this
    // type.
    std::shared_ptr<host::quartzcore::Layer> MakeLayer() const override
    {
        return std::make_shared<host::quartzcore::GlesLayer>();
    }
};

// Builds the window and the GL objects at launch, starts the display link on activation and draws
// one frame per tick.
class SmokeDelegate : public ApplicationDelegate
{
public:
    bool DidFinishLaunching(Application& app, const LaunchOptions&) override
    {
        const auto& screen = app.MainScreen();
        m_Window = std::make_shared<Window>(screen->Bounds());
        m_Window->SetScreen(screen);
        m_Window->SetRootViewController(std::make_shared<ViewController>());
        m_View = std::make_shared<SmokeGlView>(screen->Bounds());
        m_View->SetContentScaleFactor(screen->Scale());
        m_Window->RootViewController()->GetView()->AddSubview(m_View);
        m_Window->MakeKeyAndVisible();

        // An offer without ES 3 makes the first call return null, so ES 2 is tried. If both fail,
        // launch still succeeds and the app runs without drawing.
        m_Context = host::gles::Context::Create(3);
        if (!m_Context)
            m_Context = host::gles::Context::Create(2);
        if (!m_Context || !host::gles::Context::SetCurrent(m_Context))
        {
            host::foundation::Log("The smoke app has no GL ES context; nothing will be drawn");
            return true;
        }
        auto layer = std::static_pointer_cast<host::quartzcore::GlesLayer>(m_View->SharedLayer());
        glGenRenderbuffers(1, &m_Renderbuffer);
        // Must come before RenderbufferStorageFromLayer, which works on the bound renderbuffer.
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        m_Context->RenderbufferStorageFromLayer(layer);
        // Read once: the viewport keeps matching the storage allocated just above.
        m_Size = layer->DrawableSize();
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        return true;
    }
    void DidBecomeActive(Application& app) override
    {
        // The app can become active more than once; a second link would draw twice per tick.
        if (m_Link)
            return;
        // The callback holds a plain `this`, so the delegate must outlive the link's ticks.
        m_Link = host::quartzcore::DisplayLink::Create([this](host::quartzcore::DisplayLink&) { Draw(); },
                                                      app.MainScreen()->MaximumFramesPerSecond());
        m_Link->AddToRunLoop(app.GetRunLoop());
    }
    void WillTerminate(Application&) override
    {
        // The link stops before the context is released, so no later tick draws without one.
        if (m_Link)
            m_Link->Invalidate();
        host::gles::Context::SetCurrent(nullptr);
    }

private:
    void Draw()
    {
        if (!m_Context)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, m_Size.width, m_Size.height);
        // The channels are multiples of 1/255: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 =
        // 153, so the expected pixel values are exact.
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // PresentRenderbuffer shows whatever renderbuffer is bound, so the binding is set again
        // for each frame.
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        m_Context->PresentRenderbuffer();
    }

    std::shared_ptr<Window> m_Window;
    std::shared_ptr<SmokeGlView> m_View;
    std::shared_ptr<host::quartzcore::DisplayLink> m_Link;
    std::shared_ptr<host::gles::Context> m_Context;
    GLuint m_Renderbuffer = 0;
    GLuint m_Framebuffer = 0;
    host::quartzcore::PixelSize m_Size;
};
}

int OrvanMain(int argc, char** argv)
{
    // Registered before ApplicationMain, which receives the class only by name; both strings must
    // match.
    host::foundation::HostClasses().Register<SmokeDelegate, ApplicationDelegate>("SmokeDelegate");
    return ApplicationMain(argc, argv, "SmokeDelegate");
}
