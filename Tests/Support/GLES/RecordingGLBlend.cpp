// The recording fake's per-target colour-mask and blend entries.
#include "Tests/Support/GLES/RecordingGL.h"

namespace orvan::test
{
namespace
{
// Logs per-target blend and colour-mask calls as text and publishes each function under its GL
// name in the map the caller passes in. No blend state is kept, so a test can check the calls but
// not their effect.
constexpr auto Rec = &RecordGLCall;

// The mask flags print as numbers: red and alpha on target 1 log "glColorMaski(1, 1, 0, 0, 1)".
void GL_APIENTRY FakeColorMaski(GLuint i, GLboolean r, GLboolean g, GLboolean b, GLboolean a) { Rec("glColorMaski(%u, %d, %d, %d, %d)", i, r, g, b, a); }
void GL_APIENTRY FakeBlendFuncSeparatei(GLuint i, GLenum a, GLenum b, GLenum c, GLenum d)
{
    Rec("glBlendFuncSeparatei(%u, 0x%04X, 0x%04X, 0x%04X, 0x%04X)", i, a, b, c, d);
}
void GL_APIENTRY FakeBlendEquationSeparatei(GLuint i, GLenum a, GLenum b) { Rec("glBlendEquationSeparatei(%u, 0x%04X, 0x%04X)", i, a, b); }
void GL_APIENTRY FakeBlendEquation(GLenum mode) { Rec("glBlendEquation(0x%04X)", mode); }
void GL_APIENTRY FakeBlendEquationi(GLuint i, GLenum mode) { Rec("glBlendEquationi(%u, 0x%04X)", i, mode); }
void GL_APIENTRY FakeBlendBarrier() { Rec("glBlendBarrier()"); }
}

void AddRecordedBlendEntries(std::map<std::string, GlesProcAddress>& exports)
{
// Assigning through operator[] replaces an entry already stored under the same name.
#define FAKE(name, function) exports[name] = reinterpret_cast<GlesProcAddress>(&function)
    FAKE("glColorMaski", FakeColorMaski);
    FAKE("glBlendFuncSeparatei", FakeBlendFuncSeparatei);
    FAKE("glBlendEquationSeparatei", FakeBlendEquationSeparatei);
    FAKE("glBlendEquation", FakeBlendEquation);
    FAKE("glBlendEquationi", FakeBlendEquationi);
    FAKE("glBlendBarrier", FakeBlendBarrier);
#undef FAKE
}
}
