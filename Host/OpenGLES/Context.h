#pragma once
// Rendering contexts for GL ES 3 and 2 (the platform's EAGL), over surfaceless EGL contexts
// without a config. Contexts of one share group share objects; the current context is per thread.
#include <EGL/egl.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "Host/QuartzCore/GlesLayer.h"

namespace host::gles
{
// Objects shared by the contexts of one group. EGL shares through an existing context, so the
// group keeps its first context alive until the last context of the group is gone.
class Sharegroup
{
public:
    ~Sharegroup();
    Sharegroup(const Sharegroup&) = delete;
    Sharegroup& operator=(const Sharegroup&) = delete;

private:
    friend class Context;
    Sharegroup() = default;

    EGLContext m_Root = EGL_NO_CONTEXT;
    // Renderbuffer name -> the layer it took its storage from (renderbuffers are shared objects).
    std::mutex m_Mutex;
    std::map<uint32_t, std::weak_ptr<quartzcore::GlesLayer>> m_Layers;
};

class Context
{
public:
    // Null when the host does not offer `api` (2 or 3) or EGL can't make the context.
    // Without a group the context starts a new one.
    static std::shared_ptr<Context> Create(int api, std::shared_ptr<Sharegroup> sharegroup = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The API that was asked for (an API-2 context may run on a newer driver version).
    int Api() const { return m_Api; }
    const std::shared_ptr<Sharegroup>& GetSharegroup() const { return m_Sharegroup; }
    EGLContext NativeHandle() const { return m_Context; }

    // This thread's current context (null: none). Setting null releases it.
    static std::shared_ptr<Context> Current();
    static bool SetCurrent(std::shared_ptr<Context> context);

    // The driver's GL ES version as major * 10 + minor, and its extensions; known once the
    // context has been current.
    int GlVersion() const { return m_GlVersion; }
    bool HasExtension(const std::string& name) const { return m_Extensions.contains(name); }
    // The reported extensions in the driver's order, and as the one space-separated string.
    const std::vector<std::string>& ExtensionList() const { return m_ExtensionList; }
    const std::string& ExtensionString() const { return m_ExtensionString; }

    // Gives the bound renderbuffer RGBA8 storage of the layer's drawable size and links the two;
    // a null layer unlinks it. Needs this context current and a renderbuffer bound.
    bool RenderbufferStorageFromLayer(const std::shared_ptr<quartzcore::GlesLayer>& layer);
    // Shows the bound renderbuffer: hands it to the frame sink when a consumer wants the frame.
    bool PresentRenderbuffer();

private:
    Context(int api, std::shared_ptr<Sharegroup> sharegroup, EGLContext context);
    void ReadDriverFacts();
    bool ReadBack(uint32_t renderbuffer, int32_t width, int32_t height, std::vector<uint8_t>& pixels);

    int m_Api;
    std::shared_ptr<Sharegroup> m_Sharegroup;
    EGLContext m_Context;
    bool m_OwnsContext;
    int m_GlVersion = 0;
    std::unordered_set<std::string> m_Extensions;
    std::vector<std::string> m_ExtensionList;
    std::string m_ExtensionString;
    uint32_t m_ReadFramebuffer = 0;    // host-owned, for read-back only
};
}
