/*
 * Answers the GL device's platform hooks from the public fields of the newest live fake, which the
 * hooks find through s_Current. Noted calls land in the recording GL's log when one is current.
 * Fakes nest: each puts back the hooks and the fake it found, so they must be destroyed in reverse
 * order of creation.
 */
#include "Tests/Support/GLES/FakeGlesPlatform.h"

#include <string>

#include "Tests/Support/GLES/RecordingGL.h"

namespace orvan::test
{
namespace
{
FakeGlesPlatform* s_Current = nullptr;

void Note(const char* call)
{
    if (RecordingGL* gl = RecordingGL::Current())
        gl->Record(std::string("platform: ") + call);
}
}

FakeGlesPlatform* FakeGlesPlatform::Current()
{
    return s_Current;
}

FakeGlesPlatform::FakeGlesPlatform()
    : m_Previous(GetGlesPlatformHooks())
    , m_PreviousFake(s_Current)
{
    s_Current = this;
    GlesPlatformHooks hooks;
    // The lambdas capture nothing and read s_Current when called, so a field changed in mid-test
    // shows in the next answer.
    hooks.adoptMasterGLContext = [](int api) {
        Note("adoptMasterContext");
        s_Current->adoptedApi = api;
        return s_Current->hasContext;
    };
    hooks.makeMasterContextCurrent = [] { Note("makeMasterCurrent"); };
    hooks.forgetGLContextHelpers = [] { Note("forgetHelpers"); };
    hooks.isGLContextValid = [] { return s_Current->contextValid; };
    hooks.queryGLContextLost = [](bool& lost) {
        lost = s_Current->contextLost;
        return s_Current->lossQueryWorks;
    };
    hooks.presentMainDisplay = [](const GfxDeviceStats&) {
        Note("present");
        ++s_Current->presents;
    };
    hooks.getCurrentGLContext = [] { return s_Current->hasContext ? s_Current->currentContext : kGlesNoContext; };
    hooks.clearCurrentGLContext = [] { Note("clearCurrent"); };
    hooks.getSelectedRenderingAPI = [] { return s_Current->selectedApi; };
    SetGlesPlatformHooks(hooks);
}

FakeGlesPlatform::~FakeGlesPlatform()
{
    SetGlesPlatformHooks(m_Previous);
    s_Current = m_PreviousFake;
}
}
