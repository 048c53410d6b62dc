#pragma once
// A recording stand-in for the GL driver. While one is alive it is the resolver GlesApi loads
// entry points through: each recorded entry logs its call with its arguments ("glEnable(0x0B71)"),
// and queries answer from a scripted driver (version, vendor, renderer, extensions, limits,
// pending errors). Names the fake does not implement can be exported as distinct dummy entries so
// loading rules can be checked by address; Hide() makes any name unknown.
//
//   orvan::test::RecordingGL gl;
//   gl.SetVersion("OpenGL ES 3.0 Fake");
//   gl.SetExtensions({"GL_EXT_debug_label"});
//   GlesApi api; ...
//   EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glEnable(0x0B71)"}));
#include <cstdarg>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"

namespace orvan::test
{
// The texture, sampler, shader, program and blit entries, kept in a file of their own.
void AddRecordedObjectEntries(std::map<std::string, GlesProcAddress>& exports);
// The active-uniform queries and value uploads; added after the object entries.
void AddRecordedUniformEntries(std::map<std::string, GlesProcAddress>& exports);
// The per-target colour-mask and blend entries.
void AddRecordedBlendEntries(std::map<std::string, GlesProcAddress>& exports);
// The uniform-index, program-resource and image-unit queries.
void AddRecordedResourceEntries(std::map<std::string, GlesProcAddress>& exports);
// Texture attachments and pixel read-back (RecordingGLTargets.cpp).
void AddRecordedTargetEntries(std::map<std::string, GlesProcAddress>& exports);
// Framebuffer copies, resolves and the optional attachments (RecordingGLResolves.cpp).
void AddRecordedResolveEntries(std::map<std::string, GlesProcAddress>& exports);

// Writes one printf-formatted call into the current fake's log (nothing without a current fake).
void RecordGLCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One active uniform of the scripted program, in glGetActiveUniform order.
struct ScriptedUniform
{
    std::string name;
    GLint size = 1;
    GLenum type = 0;
    GLint location = -1;
    GLint block = -1;   // uniform block index; members have location -1
    GLint offset = -1;  // byte offset inside the block
    GLint atomicBuffer = -1;  // atomic counters: index of their counter buffer
    GLint imageUnit = 0;      // images: the unit glGetUniformiv answers
};

// A program resource of a scripted interface (atomic-counter buffers, storage blocks).
struct ScriptedResource
{
    std::string name;
    GLint binding = -1;
};

struct ScriptedUniformBlock
{
    std::string name;
    GLint size = 0;
};

class RecordingGL
{
public:
    RecordingGL();
    ~RecordingGL();
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    // ---- The scripted driver ----
    void SetVendor(const char* text) { m_Vendor = text; m_HasVendor = text != nullptr; }
    void SetRenderer(const char* text) { m_Renderer = text; m_HasRenderer = text != nullptr; }
    // Null makes glGetString(GL_VERSION) answer null, as with no current context.
    void SetVersion(const char* text) { m_Version = text != nullptr ? text : ""; m_HasVersion = text != nullptr; }
    // The list glGetStringi serves and GL_NUM_EXTENSIONS counts.
    void SetExtensions(std::vector<std::string> names);
    // The raw GL_EXTENSIONS string (what an ES 2.0 driver reports).
    void SetExtensionString(const char* text) { m_ExtensionString = text != nullptr ? text : ""; m_HasExtensionString = text != nullptr; }
    // glGetStringi answers null at this index.
    void SetNullExtensionAt(int index) { m_NullExtensionIndex = index; }
    void SetInteger(GLenum name, GLint value) { m_Integers[name] = value; }
    void PushError(GLenum error) { m_Errors.push_back(error); }
    // The text shader and program info-log queries answer.
    void SetInfoLog(std::string text) { m_InfoLog = std::move(text); }
    const std::string& InfoLog() const { return m_InfoLog; }
    // The active uniforms every program reports (GL_ACTIVE_UNIFORMS counts them).
    void SetUniforms(std::vector<ScriptedUniform> uniforms);
    const std::vector<ScriptedUniform>& Uniforms() const { return m_Uniforms; }
    // The active uniform blocks every program reports (GL_ACTIVE_UNIFORM_BLOCKS counts them).
    void SetUniformBlocks(std::vector<ScriptedUniformBlock> blocks);
    const std::vector<ScriptedUniformBlock>& UniformBlocks() const { return m_UniformBlocks; }
    // The program resources every program reports through the program-interface queries.
    void SetAtomicCounterBuffers(std::vector<ScriptedResource> buffers) { m_AtomicCounterBuffers = std::move(buffers); }
    const std::vector<ScriptedResource>& AtomicCounterBuffers() const { return m_AtomicCounterBuffers; }
    void SetStorageBlocks(std::vector<ScriptedResource> blocks) { m_StorageBlocks = std::move(blocks); }
    const std::vector<ScriptedResource>& StorageBlocks() const { return m_StorageBlocks; }
    size_t PendingErrors() const { return m_Errors.size(); }
    void SetHighFloatPrecision(GLint rangeLow, GLint rangeHigh, GLint precision);
    // A typical ES 3.0 driver: version, strings and the limits the capability set-up reads.
    void ScriptES3Driver();

    // ---- Names the resolver knows ----
    void Export(const std::string& name);
    void Hide(const std::string& name);
    // Makes every name unknown except the listed ones (a driver missing entry points).
    void HideAllExcept(const std::set<std::string>& kept);
    // Serves the name with the given function instead (benchmarks install cheap counters).
    void SetEntry(const std::string& name, GlesProcAddress address) { m_Hidden.erase(name); m_Exports[name] = address; }
    // The address the resolver hands out for a name (null when unknown).
    GlesProcAddress Address(const std::string& name) const;
    // Every name looked up, in order.
    const std::vector<std::string>& Lookups() const { return m_Lookups; }
    bool WasLookedUp(const std::string& name) const;

    // ---- The call log ----
    const std::vector<std::string>& Calls() const { return m_Calls; }
    void ClearCalls() { m_Calls.clear(); }
    // Calls whose text starts with the given prefix ("glEnable(" counts every glEnable).
    size_t CountCalls(const std::string& prefix) const;

    // Used by the recorded entries.
    static RecordingGL* Current();
    void Record(std::string call) { m_Calls.push_back(std::move(call)); }
    // Records a printf-formatted call on the current fake, if there is one.
    static void RecordFormatted(const char* format, va_list args);
    GLenum PopError();
    bool GetInteger(GLenum name, GLint* value) const;
    const GLubyte* GetString(GLenum name) const;
    const GLubyte* GetStringi(GLenum name, GLuint index) const;
    void GetHighFloatPrecision(GLint* range, GLint* precision) const;
    GLuint NextName() { return ++m_LastName; }

    // ---- Fences and mapped memory ----
    // Fences with an id up to this count report signalled; all do unless a test holds them back.
    void SetSignalledFenceCount(uintptr_t count) { m_SignalledFences = count; }
    uintptr_t NextFence() { return ++m_LastFence; }
    bool IsFenceSignalled(uintptr_t fence) const { return fence <= m_SignalledFences; }
    // Backing store handed out by glMapBufferRange.
    unsigned char* MapScratch(size_t size)
    {
        m_MapScratch.assign(size, 0xCD);
        return m_MapScratch.data();
    }
    const std::vector<unsigned char>& MappedBytes() const { return m_MapScratch; }

private:
    static GlesProcAddress Resolve(const char* name);

    std::string m_Vendor = "Fake Vendor";
    std::string m_Renderer = "Fake Renderer";
    std::string m_Version = "OpenGL ES 3.0 Fake Driver";
    std::string m_ExtensionString;
    bool m_HasVendor = true;
    bool m_HasRenderer = true;
    bool m_HasVersion = true;
    bool m_HasExtensionString = true;
    std::vector<std::string> m_Extensions;
    int m_NullExtensionIndex = -1;
    std::map<GLenum, GLint> m_Integers;
    std::vector<GLenum> m_Errors;
    std::string m_InfoLog;
    std::vector<ScriptedUniform> m_Uniforms;
    std::vector<ScriptedUniformBlock> m_UniformBlocks;
    std::vector<ScriptedResource> m_AtomicCounterBuffers;
    std::vector<ScriptedResource> m_StorageBlocks;
    GLint m_HighFloat[3] = {127, 127, 23};
    std::map<std::string, GlesProcAddress> m_Exports;
    std::set<std::string> m_Hidden;
    std::vector<std::string> m_Lookups;
    std::vector<std::string> m_Calls;
    GLuint m_LastName = 0;
    uintptr_t m_LastFence = 0;
    uintptr_t m_SignalledFences = ~uintptr_t(0);
    std::vector<unsigned char> m_MapScratch;
    size_t m_NextDummy = 0;
    GlesProcResolver m_PreviousResolver = nullptr;
    RecordingGL* m_Previous = nullptr;
};
}
