#include "Tests/Support/GLES/EglTestContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"

#ifndef EGL_NO_CONFIG_KHR
#define EGL_NO_CONFIG_KHR ((EGLConfig)0)
#endif

namespace orvan::test
{
namespace
{
struct State
{
    std::string version;
    std::string error;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    void* gles = nullptr;
    int contextVersion = 0; // major * 10 + minor
    std::string extensions; // " name name ... " for whole-word search
};

State& GetState()
{
    static State state;
    return state;
}

struct CoreVersion
{
    const char* name;
    int version;
};
const CoreVersion kCoreVersions[] = {
#include "Tests/Support/GLES/GlesCoreVersions.inc"
};

// Extension-suffixed names and the extensions that offer them.
struct ExtensionName
{
    const char* name;
    const char* extensions[2];
};
const ExtensionName kExtensionNames[] = {
    {"glBlendFuncSeparateiARB", {"GL_ARB_draw_buffers_blend"}},
    {"glBlendEquationiARB", {"GL_ARB_draw_buffers_blend"}},
    {"glBlendEquationSeparateiARB", {"GL_ARB_draw_buffers_blend"}},
    {"glReadBufferNV", {"GL_NV_read_buffer"}},
    {"glGetProgramBinaryOES", {"GL_OES_get_program_binary"}},
    {"glProgramBinaryOES", {"GL_OES_get_program_binary"}},
    {"glDiscardFramebufferEXT", {"GL_EXT_discard_framebuffer"}},
    {"glTextureViewOES", {"GL_OES_texture_view"}},
    {"glTextureViewEXT", {"GL_EXT_texture_view"}},
    {"glFramebufferTexture2DMultisampleEXT", {"GL_EXT_multisampled_render_to_texture"}},
    {"glRenderbufferStorageMultisampleEXT", {"GL_EXT_multisampled_render_to_texture"}},
    {"glFramebufferTexture2DMultisampleIMG", {"GL_IMG_multisampled_render_to_texture"}},
    {"glRenderbufferStorageMultisampleIMG", {"GL_IMG_multisampled_render_to_texture"}},
    {"glResolveMultisampleFramebufferAPPLE", {"GL_APPLE_framebuffer_multisample"}},
    {"glRenderbufferStorageMultisampleAPPLE", {"GL_APPLE_framebuffer_multisample"}},
    {"glRenderbufferStorageMultisampleNV", {"GL_NV_framebuffer_multisample"}},
    {"glBlendBarrierKHR", {"GL_KHR_blend_equation_advanced"}},
    {"glBlendBarrierNV", {"GL_NV_blend_equation_advanced"}},
    {"glObjectLabelKHR", {"GL_KHR_debug"}},
    {"glGetObjectLabelKHR", {"GL_KHR_debug"}},
    {"glPushDebugGroupKHR", {"GL_KHR_debug"}},
    {"glPopDebugGroupKHR", {"GL_KHR_debug"}},
    {"glDebugMessageControlKHR", {"GL_KHR_debug"}},
    {"glDebugMessageCallbackKHR", {"GL_KHR_debug"}},
    {"glDebugMessageInsertKHR", {"GL_KHR_debug"}},
    {"glLabelObjectEXT", {"GL_EXT_debug_label"}},
    {"glGetObjectLabelEXT", {"GL_EXT_debug_label"}},
    {"glPushGroupMarkerEXT", {"GL_EXT_debug_marker"}},
    {"glPopGroupMarkerEXT", {"GL_EXT_debug_marker"}},
    {"glCopyImageSubDataOES", {"GL_OES_copy_image"}},
    {"glCopyImageSubDataEXT", {"GL_EXT_copy_image"}},
    {"glDrawElementsBaseVertexOES", {"GL_OES_draw_elements_base_vertex"}},
    {"glDrawElementsInstancedBaseVertexOES", {"GL_OES_draw_elements_base_vertex"}},
    {"glDrawElementsBaseVertexEXT", {"GL_EXT_draw_elements_base_vertex"}},
    {"glDrawElementsInstancedBaseVertexEXT", {"GL_EXT_draw_elements_base_vertex"}},
    {"glBlitFramebufferNV", {"GL_NV_framebuffer_blit"}},
    {"glDrawBuffersEXT", {"GL_EXT_draw_buffers"}},
    {"glDrawBuffersNV", {"GL_NV_draw_buffers"}},
    {"glTexImage3DOES", {"GL_OES_texture_3D"}},
    {"glTexSubImage3DOES", {"GL_OES_texture_3D"}},
    {"glTexStorage2DEXT", {"GL_EXT_texture_storage"}},
    {"glTexStorage3DEXT", {"GL_EXT_texture_storage"}},
    {"glTexBufferEXT", {"GL_EXT_texture_buffer"}},
    {"glMapBufferOES", {"GL_OES_mapbuffer"}},
    {"glUnmapBufferOES", {"GL_OES_mapbuffer", "GL_EXT_map_buffer_range"}},
    {"glMapBufferRangeEXT", {"GL_EXT_map_buffer_range"}},
    {"glFlushMappedBufferRangeEXT", {"GL_EXT_map_buffer_range"}},
    {"glBindVertexArrayOES", {"GL_OES_vertex_array_object"}},
    {"glDeleteVertexArraysOES", {"GL_OES_vertex_array_object"}},
    {"glGenVertexArraysOES", {"GL_OES_vertex_array_object"}},
    {"glPatchParameteriOES", {"GL_OES_tessellation_shader"}},
    {"glPatchParameteriEXT", {"GL_EXT_tessellation_shader"}},
    {"glGenQueriesEXT", {"GL_EXT_disjoint_timer_query"}},
    {"glDeleteQueriesEXT", {"GL_EXT_disjoint_timer_query"}},
    {"glBeginQueryEXT", {"GL_EXT_disjoint_timer_query"}},
    {"glEndQueryEXT", {"GL_EXT_disjoint_timer_query"}},
    {"glGetQueryObjectui64vEXT", {"GL_EXT_disjoint_timer_query"}},
    {"glGetQueryObjectui64vNV", {"GL_NV_timer_query"}},
    {"glTexPageCommitmentARB", {"GL_ARB_sparse_texture"}},
    {"glTexPageCommitmentEXT", {"GL_EXT_sparse_texture"}},
    {"glFramebufferTextureMultiviewOVR", {"GL_OVR_multiview"}},
    {"glFramebufferTextureMultisampleMultiviewOVR", {"GL_OVR_multiview_multisampled_render_to_texture"}},
};

bool ContextHasExtension(const State& state, const char* extension)
{
    if (extension == nullptr)
        return false;
    return state.extensions.find(std::string(" ") + extension + " ") != std::string::npos;
}

GlesProcAddress ResolveForContext(const char* name)
{
    State& state = GetState();
    if (name == nullptr || state.gles == nullptr)
        return nullptr;
    for (const CoreVersion& core : kCoreVersions)
    {
        if (std::strcmp(core.name, name) == 0)
        {
            // The GLES library exports later core names too; they fail at an older context.
            if (core.version > state.contextVersion)
                return nullptr;
            return reinterpret_cast<GlesProcAddress>(dlsym(state.gles, name));
        }
    }
    for (const ExtensionName& entry : kExtensionNames)
    {
        if (std::strcmp(entry.name, name) == 0)
        {
            // EGL hands out stubs for any name; only ask for what the context offers.
            if (ContextHasExtension(state, entry.extensions[0]) || ContextHasExtension(state, entry.extensions[1]))
                return reinterpret_cast<GlesProcAddress>(eglGetProcAddress(name));
            return nullptr;
        }
    }
    return nullptr;
}

bool Fail(State& state, const std::string& why)
{
    state.error = why;
    return false;
}

void ReadContextDetails(State& state)
{
    auto getString = reinterpret_cast<PFNGLGETSTRINGPROC>(dlsym(state.gles, "glGetString"));
    auto getStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(dlsym(state.gles, "glGetStringi"));
    auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(dlsym(state.gles, "glGetIntegerv"));
    const char* version = getString != nullptr ? reinterpret_cast<const char*>(getString(GL_VERSION)) : nullptr;
    int major = 0;
    int minor = 0;
    if (version != nullptr)
        std::sscanf(version, "OpenGL ES %d.%d", &major, &minor);
    state.contextVersion = major * 10 + minor;
    state.extensions = " ";
    if (state.contextVersion >= 30 && getStringi != nullptr && getIntegerv != nullptr)
    {
        GLint count = 0;
        getIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
        {
            if (const GLubyte* ext = getStringi(GL_EXTENSIONS, static_cast<GLuint>(i)))
            {
                state.extensions += reinterpret_cast<const char*>(ext);
                state.extensions += ' ';
            }
        }
    }
    else if (getString != nullptr)
    {
        if (const GLubyte* all = getString(GL_EXTENSIONS))
        {
            state.extensions += reinterpret_cast<const char*>(all);
            state.extensions += ' ';
        }
    }
}
}

bool EglTestContext::Open(const char* esVersion)
{
    State& state = GetState();
    if (state.context != EGL_NO_CONTEXT)
    {
        if (state.version == esVersion)
            return true;
        return Fail(state, "a GL ES " + state.version + " context is already open in this process");
    }
    if (!state.error.empty())
        return false;
    state.version = esVersion;

    // Mesa reads these once, when EGL starts.
    setenv("MESA_GLES_VERSION_OVERRIDE", esVersion, 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);

    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return Fail(state, "eglGetPlatformDisplayEXT is not available");
    state.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (state.display == EGL_NO_DISPLAY || !eglInitialize(state.display, nullptr, nullptr))
        return Fail(state, "surfaceless EGL display cannot be initialised");
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return Fail(state, "eglBindAPI(EGL_OPENGL_ES_API) failed");

    const EGLint major = esVersion[0] == '2' ? 2 : 3;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, major, EGL_NONE};
    state.context = eglCreateContext(state.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (state.context == EGL_NO_CONTEXT)
        return Fail(state, "eglCreateContext failed");
    if (!eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, state.context))
        return Fail(state, "eglMakeCurrent failed");

    state.gles = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (state.gles == nullptr)
        return Fail(state, "libGLESv2.so.2 cannot be opened");
    ReadContextDetails(state);
    InstallResolver();
    return true;
}

bool EglTestContext::IsOpen() { return GetState().context != EGL_NO_CONTEXT; }

const std::string& EglTestContext::Error() { return GetState().error; }

const void* EglTestContext::Context() { return GetState().context; }

void EglTestContext::InstallResolver() { SetGlesProcResolver(&ResolveForContext); }
}
