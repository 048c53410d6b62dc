/*
 * Creates GL ES contexts on EGL, tracks which one is current on each thread, and presents
 * renderbuffers whose storage was sized from a layer. Contexts in a sharegroup share the group's
 * first context and its table from renderbuffer names to layers, which a mutex guards. The calls
 * depend on order: SetCurrent first, then a bound renderbuffer, then RenderbufferStorageFromLayer,
 * and only then PresentRenderbuffer. A present looks up the layer, counts the frame for its screen
 * and reads the pixels back only if the frame sink wants them.
 */
#include "Host/OpenGLES/Context.h"

#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <sstream>

#include "Host/FrameSink/FrameSink.h"
#include "Host/Foundation/Log.h"
#include "Host/OpenGLES/Egl.h"
#include "Host/OpenGLES/ExtensionFilter.h"

namespace host::gles
{
namespace
{
// Holds a strong reference, so a context stays alive while it is current on a thread.
thread_local std::shared_ptr<Context> tCurrent;

GLint GetInteger(GLenum name)
{
    // Stays 0 if the query fails, which the callers treat as no renderbuffer bound.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}
}

Sharegroup::~Sharegroup()
{
    if (m_Root != EGL_NO_CONTEXT)
        eglDestroyContext(HostDisplay(), m_Root);
}

std::shared_ptr<Context> Context::Create(int api, std::shared_ptr<Sharegroup> sharegroup)
{
    if ((api != 2 && api != 3) || !HostOffersApi(api))
        return nullptr;
    EGLDisplay display = HostDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_NONE};
    // EGL keeps the bound API per thread, so it is set before each create and make-current rather
    // than once.
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLContext share = sharegroup ? sharegroup->m_Root : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, share, attributes);
    if (context == EGL_NO_CONTEXT)
    {
        foundation::Log("Can't make a GL ES %d context (EGL error 0x%x)", api, eglGetError());
        return nullptr;
    }
    // Without a group, the new context becomes the root of its own; later members are created
    // against that root and so share objects with one another.
    if (!sharegroup)
    {
        sharegroup = std::shared_ptr<Sharegroup>(new Sharegroup());
        sharegroup->m_Root = context;
    }
    return std::shared_ptr<Context>(new Context(api, std::move(sharegroup), context));
}

Context::Context(int api, std::shared_ptr<Sharegroup> sharegroup, EGLContext context)
    : m_Api(api), m_Sharegroup(std::move(sharegroup)), m_Context(context),
      m_OwnsContext(m_Sharegroup->m_Root != context)
{
}

Context::~Context()
{
    // The group's first context lives until the group goes, so later members can still share.
    if (m_OwnsContext)
        eglDestroyContext(HostDisplay(), m_Context);
}

std::shared_ptr<Context> Context::Current()
{
    return tCurrent;
}

bool Context::SetCurrent(std::shared_ptr<Context> context)
{
    if (context == tCurrent)
        return true;
    // Letting go of a context asks EglStarted first. With no display, releasing counts as done and
    // setting a context fails.
    EGLDisplay display = context ? HostDisplay() : (EglStarted() ? HostDisplay() : EGL_NO_DISPLAY);
    if (display == EGL_NO_DISPLAY)
        return !context;
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLContext handle = context ? context->m_Context : EGL_NO_CONTEXT;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, handle))
    {
        foundation::Log("Can't make the GL ES context current (EGL error 0x%x)", eglGetError());
        return false;
    }
    // Assigned only after EGL has switched, so a failure leaves the old context recorded, and a
    // last reference dropped here belongs to a context no longer current on this thread.
    tCurrent = std::move(context);
    // GL strings can be read only with a context current, so the first successful switch fetches
    // them. A version that did not parse stays 0 and is read again next time.
    if (tCurrent && tCurrent->m_GlVersion == 0)
        tCurrent->ReadDriverFacts();
    return true;
}

void Context::ReadDriverFacts()
{
    int major = 0, minor = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) == 2)
        m_GlVersion = major * 10 + minor;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::istringstream words(extensions ? extensions : "");
    for (std::string word; words >> word;)
    {
        // A repeated word is skipped, which also keeps the list and string unchanged if the facts
        // are read a second time.
        if (!ExtensionAllowed(word) || !m_Extensions.insert(word).second)
            continue;
        m_ExtensionString += (m_ExtensionList.empty() ? "" : " ") + word;
        m_ExtensionList.push_back(word);
    }
}

bool Context::RenderbufferStorageFromLayer(const std::shared_ptr<quartzcore::GlesLayer>& layer)
{
    if (tCurrent.get() != this)
    {
        foundation::Log("Renderbuffer storage from a layer needs its context current");
        return false;
    }
    const auto renderbuffer = uint32_t(GetInteger(GL_RENDERBUFFER_BINDING));
    if (renderbuffer == 0)
    {
        foundation::Log("Renderbuffer storage from a layer needs a bound renderbuffer");
        return false;
    }
    std::lock_guard lock(m_Sharegroup->m_Mutex);
    if (!layer)
    {
        // The layer may have moved to another renderbuffer since, so it is detached only if it
        // still names this one.
        if (auto old = m_Sharegroup->m_Layers[renderbuffer].lock(); old && old->AttachedRenderbuffer() == renderbuffer)
            old->AttachRenderbuffer(0);
        m_Sharegroup->m_Layers.erase(renderbuffer);
        return true;
    }
    const quartzcore::PixelSize size = layer->DrawableSize();
    // The storage keeps the layer's size as of this call; after a resize the caller has to call
    // again.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width, size.height);
    m_Sharegroup->m_Layers[renderbuffer] = layer;
    layer->AttachRenderbuffer(renderbuffer);
    return true;
}

bool Context::PresentRenderbuffer()
{
    if (tCurrent.get() != this)
    {
        foundation::Log("Presenting a renderbuffer needs its context current");
        return false;
    }
    const auto renderbuffer = uint32_t(GetInteger(GL_RENDERBUFFER_BINDING));
    std::shared_ptr<quartzcore::GlesLayer> layer;
    {
        // The lock covers only the lookup. The strong reference taken here keeps the layer alive
        // for the rest of the present, without holding up the group during the readback.
        std::lock_guard lock(m_Sharegroup->m_Mutex);
        if (auto it = m_Sharegroup->m_Layers.find(renderbuffer); it != m_Sharegroup->m_Layers.end())
            layer = it->second.lock();
    }
    if (!layer)
    {
        foundation::Log("Presenting renderbuffer %u, which has no storage from a layer", renderbuffer);
        return false;
    }
    framesink::FrameSink& sink = framesink::HostFrameSink();
    const int screen = layer->DisplayIndex();
    // Counted before the sink is asked, so frames nobody captures still advance the tick.
    const uint64_t tick = sink.CountPresent(screen);
    if (!sink.WantsFrame(screen, tick))
        return true;
    GLint width = 0, height = 0;
    // The size comes from the renderbuffer, not the layer, whose drawable size may have changed
    // since the storage was made.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    std::vector<uint8_t> pixels;
    if (!ReadBack(renderbuffer, width, height, pixels))
        return true;    // shown, only not captured
    sink.Deliver({screen, tick, width, height, framesink::PixelFormat::Rgba8BottomUp, pixels});
    return true;
}
}
