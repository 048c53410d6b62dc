/*
 * Resolves the GL functions at run time and holds them as callable members, together with the
 * capability and translation data chosen for the context. Init drives the set-up in a fixed order:
 * the query functions, the extension list, the remaining entry points, the capabilities and last
 * the translation tables, each step using results of those before it. An entry the driver lacks
 * stays null, so callers test it before use. Labels, debug markers and error checks are thin
 * wrappers over those entries. One instance at a time is published through a plain global pointer.
 */
#include "Runtime/GfxDevice/opengles/GlesApi.h"

#include <cstring>
#include <string>

#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/GlesCaps.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
GlesApi* gCurrentGlesApi = nullptr;

// Stores the result unconditionally: a missing name clears the entry.
template <typename T>
void Load(T& entry, const char* name)
{
    // Because a missing name stores null, running Init again for another context leaves no stale
    // pointer in the entries loaded this way.
    entry = reinterpret_cast<T>(ResolveGlesProc(name));
}

// Only fills an empty entry, and only with a name that exists.
template <typename T>
void LoadIfEmpty(T& entry, const char* name)
{
    if (entry != nullptr)
        return;
    if (GlesProcAddress found = ResolveGlesProc(name))
        entry = reinterpret_cast<T>(found);
}

// Replaces the entry whenever the name exists, even over a core function.
template <typename T>
void LoadReplacing(T& entry, const char* name)
{
    if (GlesProcAddress found = ResolveGlesProc(name))
        entry = reinterpret_cast<T>(found);
}

const char* GlErrorText(GLenum error)
{
    switch (error)
    {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM: enum argument out of range";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE: Numeric argument out of range";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION: Operation illegal in current state";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
        default: return "Unknown error";
    }
}

// The limit is tested after logging, so the eleventh error is still written before CheckErrors
// gives up.
constexpr int kMaxReportedErrors = 10;
}

GlesApi* GetCurrentGlesApi() { return gCurrentGlesApi; }
void SetCurrentGlesApi(GlesApi* api) { gCurrentGlesApi = api; }

// The translation tables are allocated here and filled by Init; until then they hold only their
// initial contents. The creating thread is recorded as the owner.
GlesApi::GlesApi()
    : m_Translation(std::make_unique<GlesTranslation>())
    , m_OwnerThread(pthread_self())
{
}

GlesApi::~GlesApi()
{
    // Another instance may have become current since, and its pointer must survive this one's
    // destruction.
    if (gCurrentGlesApi == this)
        gCurrentGlesApi = nullptr;
}

bool GlesApi::Init(GraphicsCaps& caps, GlesContextLevel& level, GlesPlatformContext platformContext)
{
    m_CurrentContext = platformContext;
    // Only the address is kept, so the caller's caps must outlive this object or be replaced by
    // another Init.
    m_Caps = &caps;
    SetCurrentGlesApi(this);
    caps.gles.level = level;

    // These few functions come before the full load because the version test and the extension
    // query below depend on them.
    LoadQueryEntryPoints();
    // Without a current context GL answers no strings; the capability set-up would read nothing.
    if (GetDriverString(kGlesDriverVersion) == nullptr)
    {
        ErrorString("OpenGL ES: no current GL context (GL_VERSION is unavailable); the GL layer cannot start");
        return false;
    }

    GlesExtensionList extensions;
    QueryExtensions(extensions, level);
    // LoadEntryPoints asks HasExtension which suffixed names to try, so the sets have to be built
    // before it runs.
    BuildExtensionSets(extensions);
    LoadEntryPoints(level);
    InitGLESCaps(*this, caps, level, extensions);
    // The tables are built from capability fields, so this has to follow InitGLESCaps.
    BuildTranslation(caps, level);
    for (GLenum& target : m_BoundTargets)
        target = GL_TEXTURE_2D;
    return true;
}

void GlesApi::BuildTranslation(const GraphicsCaps& caps, GlesContextLevel level)
{
    BuildTranslationTables(*m_Translation, caps.gles, caps.supportsLinearRendering, level);
}

void GlesApi::LoadQueryEntryPoints()
{
    Load(glGetString, "glGetString");
    Load(glGetIntegerv, "glGetIntegerv");
    Load(glGetStringi, "glGetStringi");
}

void GlesApi::QueryExtensions(GlesExtensionList& list, GlesContextLevel level) const
{
    list.clear();
    // The list was cleared first, so with this flag it is empty instead of keeping old names, and
    // code that depends on an extension behaves as if the driver had none.
    if (CommandLineHasFlag("no-extensions"))
        return;
    // ES 2 gives all names in one space-separated string, while later contexts are asked for them
    // one by one by index.
    if (level == kGlesLevelES2)
    {
        const char* all = glGetString != nullptr ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;
        if (all == nullptr)
            return;
        std::string_view rest(all);
        while (!rest.empty())
        {
            // The string is split in place, and empty names from doubled or trailing spaces are
            // dropped. "A  B " gives "A", an empty piece, then "B", and ends when nothing is left.
            // Without a further space, substr takes the whole remainder as the last name.
            size_t space = rest.find(' ');
            std::string_view name = rest.substr(0, space);
            if (!name.empty())
                list.push_back(name);
            if (space == std::string_view::npos)
                break;
            rest.remove_prefix(space + 1);
        }
        return;
    }
    // GetInteger returns 0 when its entry point is missing or the driver writes nothing, so the
    // test below covers those cases too.
    GLint count = GetInteger(GL_NUM_EXTENSIONS);
    if (count <= 0 || glGetStringi == nullptr)
        return;
    list.reserve(static_cast<size_t>(count));
    for (GLint i = 0; i < count; ++i)
    {
        // A driver error can give a null name: skip it rather than read through it.
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr && name[0] != '\0')
            list.push_back(name);
    }
}

bool GlesApi::QueryExtension(const char* name, GlesContextLevel level) const
{
    if (name == nullptr || CommandLineHasFlag("no-extensions"))
        return false;
    // The list is fetched from the driver on every call, which makes this unsuited to frequent
    // use.
    GlesExtensionList list;
    QueryExtensions(list, level);
    for (std::string_view candidate : list)
    {
        // Whole names are compared, so an extension whose name merely begins with the requested
        // one does not match.
        if (candidate == name)
            return true;
    }
    return false;
}

void GlesApi::LoadEntryPoints(GlesContextLevel level)
{
// Each plain entry in the list becomes a Load call that uses the member's own name as the GL name.
// Conditional entries expand to nothing and are left to the code below. This has to run first,
// since every LoadIfEmpty that follows depends on whether the core name was found.
#define ORVAN_GLES_ENTRY(name, type) Load(name, #name);
#define ORVAN_GLES_ENTRY_CONDITIONAL(name, type)
#include "Runtime/GfxDevice/opengles/GlesEntryPointList.def"
#undef ORVAN_GLES_ENTRY
#undef ORVAN_GLES_ENTRY_CONDITIONAL

    if (HasExtension(kGL_ARB_draw_buffers_blend))
    {
        LoadIfEmpty(glBlendFuncSeparatei, "glBlendFuncSeparateiARB");
        LoadIfEmpty(glBlendEquationi, "glBlendEquationiARB");
        LoadIfEmpty(glBlendEquationSeparatei, "glBlendEquationSeparateiARB");
    }

    // The EXT version wins even over a core function already loaded. The IMG, APPLE and NV names
    // after it are tried in that order and only fill an entry that is still empty.
    LoadReplacing(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    LoadIfEmpty(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    LoadIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    LoadIfEmpty(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    LoadIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    LoadIfEmpty(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    LoadIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");

    // ES contexts offer the debug entry points under their KHR names, desktop ones without suffix.
    if (IsGlesESLevel(level) || IsGlesDesktopLevel(level))
    {
        const std::string suffix = IsGlesESLevel(level) ? "KHR" : "";
        LoadIfEmpty(glDebugMessageControl, ("glDebugMessageControl" + suffix).c_str());
        LoadIfEmpty(glDebugMessageCallback, ("glDebugMessageCallback" + suffix).c_str());
        LoadIfEmpty(glDebugMessageInsert, ("glDebugMessageInsert" + suffix).c_str());
        LoadIfEmpty(glObjectLabel, ("glObjectLabel" + suffix).c_str());
        LoadIfEmpty(glGetObjectLabel, ("glGetObjectLabel" + suffix).c_str());
        LoadIfEmpty(glPushDebugGroup, ("glPushDebugGroup" + suffix).c_str());
        LoadIfEmpty(glPopDebugGroup, ("glPopDebugGroup" + suffix).c_str());
    }

    LoadIfEmpty(glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    LoadIfEmpty(glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    LoadIfEmpty(glLabelObjectEXT, "glLabelObjectEXT");
    LoadIfEmpty(glGetObjectLabelEXT, "glGetObjectLabelEXT");

    // The second pass matters only for the last entry, which tries the EXT name first and then the
    // NV one. The other four merely repeat the same lookup.
    for (int pass = 0; pass < 2; ++pass)
    {
        LoadIfEmpty(glGenQueries, "glGenQueriesEXT");
        LoadIfEmpty(glDeleteQueries, "glDeleteQueriesEXT");
        LoadIfEmpty(glBeginQuery, "glBeginQueryEXT");
        LoadIfEmpty(glEndQuery, "glEndQueryEXT");
        LoadIfEmpty(glGetQueryObjectui64v, pass == 0 ? "glGetQueryObjectui64vEXT" : "glGetQueryObjectui64vNV");
    }

    if (level == kGlesLevelES31 || level == kGlesLevelES31AEP)
        LoadIfEmpty(glTexBuffer, "glTexBufferEXT");
    else if (level >= 10 && level <= 12)
        LoadIfEmpty(glTexBuffer, "glTexBuffer");

    // One branch is taken, so the unsuffixed name goes before OES and OES before EXT. The entry
    // stays null if the chosen name does not resolve.
    if ((level >= 10 && level <= 12) || HasExtension(kGL_ARB_texture_view))
        LoadIfEmpty(glTextureView, "glTextureView");
    else if (HasExtension(kGL_OES_texture_view))
        LoadIfEmpty(glTextureView, "glTextureViewOES");
    else if (HasExtension(kGL_EXT_texture_view))
        LoadIfEmpty(glTextureView, "glTextureViewEXT");

    if (HasExtension(kGL_OES_texture_3D))
    {
        LoadIfEmpty(glTexImage3D, "glTexImage3DOES");
        LoadIfEmpty(glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (HasExtension(kGL_OES_vertex_array_object))
    {
        LoadIfEmpty(glBindVertexArray, "glBindVertexArrayOES");
        LoadIfEmpty(glDeleteVertexArrays, "glDeleteVertexArraysOES");
        LoadIfEmpty(glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (HasExtension(kGL_EXT_draw_buffers))
        LoadIfEmpty(glDrawBuffers, "glDrawBuffersEXT");
    else if (HasExtension(kGL_NV_draw_buffers))
        LoadIfEmpty(glDrawBuffers, "glDrawBuffersNV");

    if (HasExtension(kGL_NV_read_buffer))
        LoadIfEmpty(glReadBuffer, "glReadBufferNV");
    if (HasExtension(kGL_NV_framebuffer_blit))
        LoadIfEmpty(glBlitFramebuffer, "glBlitFramebufferNV");
    // The EXT discard function takes the same arguments as glInvalidateFramebuffer (target, count,
    // attachment list), so it can sit in the same entry and callers need not tell them apart.
    if (HasExtension(kGL_EXT_discard_framebuffer))
        LoadIfEmpty(glInvalidateFramebuffer, "glDiscardFramebufferEXT");

    if (HasExtension(kGL_EXT_map_buffer_range))
    {
        LoadIfEmpty(glMapBufferRange, "glMapBufferRangeEXT");
        LoadIfEmpty(glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        // The OES name is tried first, and the EXT spelling fills the entry only if that one is
        // missing.
        LoadIfEmpty(glUnmapBuffer, "glUnmapBufferOES");
        LoadIfEmpty(glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (HasExtension(kGL_OES_mapbuffer))
    {
        LoadIfEmpty(glMapBufferOES, "glMapBufferOES");
        LoadIfEmpty(glUnmapBuffer, "glUnmapBufferOES");
    }
    if (HasExtension(kGL_OES_get_program_binary))
    {
        LoadIfEmpty(glGetProgramBinary, "glGetProgramBinaryOES");
        LoadIfEmpty(glProgramBinary, "glProgramBinaryOES");
    }
    // If neither extension is present and the core function was not found, the entry stays null,
    // which the texture copy methods test before calling it.
    if (HasExtension(kGL_OES_copy_image))
        LoadIfEmpty(glCopyImageSubData, "glCopyImageSubDataOES");
    else if (HasExtension(kGL_EXT_copy_image))
        LoadIfEmpty(glCopyImageSubData, "glCopyImageSubDataEXT");

    if (HasExtension(kGL_OES_tessellation_shader))
        LoadIfEmpty(glPatchParameteri, "glPatchParameteriOES");
    else if (HasExtension(kGL_EXT_tessellation_shader))
        LoadIfEmpty(glPatchParameteri, "glPatchParameteriEXT");

    if (HasExtension(kGL_OES_draw_elements_base_vertex))
    {
        LoadIfEmpty(glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        LoadIfEmpty(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (HasExtension(kGL_EXT_draw_elements_base_vertex))
    {
        LoadIfEmpty(glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        LoadIfEmpty(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }

    if (HasExtension(kGL_ARB_sparse_texture))
        LoadIfEmpty(glTexPageCommitment, "glTexPageCommitmentARB");
    else if (HasExtension(kGL_EXT_sparse_texture))
        LoadIfEmpty(glTexPageCommitment, "glTexPageCommitmentEXT");

    if (HasExtension(kGL_EXT_texture_storage))
    {
        LoadIfEmpty(glTexStorage2D, "glTexStorage2DEXT");
        LoadIfEmpty(glTexStorage3D, "glTexStorage3DEXT");
    }
    if (HasExtension(kGL_KHR_blend_equation_advanced))
        LoadIfEmpty(glBlendBarrier, "glBlendBarrierKHR");
    else if (HasExtension(kGL_NV_blend_equation_advanced))
        LoadIfEmpty(glBlendBarrier, "glBlendBarrierNV");

    if (IsGlesES3Level(level) && HasExtension(kGL_OVR_multiview))
    {
        LoadIfEmpty(glFramebufferTextureMultiviewOVR, "glFramebufferTextureMultiviewOVR");
        // The multisampled variant is looked up only inside the plain multiview branch, so it is
        // never loaded on its own.
        if (HasExtension(kGL_OVR_multiview_multisampled_render_to_texture))
            LoadIfEmpty(glFramebufferTextureMultisampleMultiviewOVR, "glFramebufferTextureMultisampleMultiviewOVR");
    }

    LoadIfEmpty(glTexImage2DMultisample, "glTexImage2DMultisample");
    LoadIfEmpty(glTexStorage2DMultisample, "glTexStorage2DMultisample");

    if (HasExtension(kGL_ARB_direct_state_access))
        LoadIfEmpty(glGetTextureParameteriv, "glGetTextureParameteriv");
}

const char* GlesApi::GetDriverString(GlesDriverString which) const
{
    // The order must match GlesDriverString, whose values index this table. The guard below takes
    // kGlesDriverExtensions as the last index, so a new entry needs both changed.
    static const GLenum kNames[] = {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS};
    if (glGetString == nullptr || which < 0 || which > kGlesDriverExtensions)
        return nullptr;
    // GL returns null here when no context is current, and Init uses that to detect the case.
    return reinterpret_cast<const char*>(glGetString(kNames[which]));
}

void GlesApi::InsertDebugMarker(const char* text) const
{
    if (!Caps().gles.hasDebugOutput || m_DebugMarkerWriter->glDebugMessageInsert == nullptr)
        return;
    // A negative length tells GL that the text ends at its null terminator.
    m_DebugMarkerWriter->glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
        GL_DEBUG_SEVERITY_NOTIFICATION, -1, text);
}

void GlesApi::SetObjectLabel(GlesObjectLabelKind kind, GLuint name, const char* label) const
{
    if (!Caps().gles.hasDebugLabel || glLabelObjectEXT == nullptr)
        return;
    // The kind indexes the label type table, so a value outside it has to be refused before the
    // lookup.
    if (kind < 0 || kind >= kGlesLabelKindCount)
        return;
    // In this extension a length of 0 means a null-terminated label, unlike the -1 used for debug
    // markers.
    glLabelObjectEXT(m_Translation->objectLabelTypes[kind], name, 0, label);
}

void GlesApi::GetObjectLabel(GlesObjectLabelKind kind, GLuint name, GLsizei bufferSize, GLsizei* outLength, char* outLabel) const
{
    // On this and the next early return neither output is written, so the caller should initialise
    // the length and the buffer beforehand.
    if (!Caps().gles.hasDebugLabel || glGetObjectLabelEXT == nullptr)
        return;
    if (kind < 0 || kind >= kGlesLabelKindCount)
        return;
    glGetObjectLabelEXT(m_Translation->objectLabelTypes[kind], name, bufferSize, outLength, outLabel);
}

bool GlesApi::CheckErrors(const char* message, const char* file, int line) const
{
    // Without the entry point no error can be read, and the check counts as passed.
    if (glGetError == nullptr)
        return true;
    int reported = 0;
    // GL can hold several error flags and each call clears one, so the loop runs until none is
    // left. Stopping at the first would let old errors be blamed on a later check.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    {
        std::string text;
        if (message != nullptr)
        {
            text = message;
            text += ": ";
        }
        text += GlErrorText(error);
        DebugStringToFile(text.c_str(), file, line, kAssert);
        // The cap ends the loop if the driver never stops returning errors, which can happen when
        // no context is current.
        if (++reported > kMaxReportedErrors)
        {
            PrintConsole("GLES: error count exceeds %i, stop reporting errors\n", kMaxReportedErrors);
            return false;
        }
    }
    return reported == 0;
}

GLint GlesApi::GetInteger(GLenum name) const
{
    // An unknown name makes GL raise an error and write nothing, so starting from 0 keeps the
    // result defined.
    GLint value = 0;
    if (glGetIntegerv != nullptr)
        glGetIntegerv(name, &value);
    return value;
}

const GraphicsCaps& GlesApi::Caps() const
{
    // Before Init has stored its pointer, the global caps are used, so this can be called at any
    // time.
    return m_Caps != nullptr ? *m_Caps : GetGraphicsCaps();
}

bool GlesApi::SetCurrentContext(GlesPlatformContext context)
{
    // An empty context is refused and the recorded one stays. Otherwise the value is only stored,
    // with no platform call to switch contexts here.
    if (context == kGlesNoContext)
        return false;
    m_CurrentContext = context;
    return true;
}
