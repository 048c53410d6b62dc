/*
 * Plays the engine underneath the bridge, so that the bridge's own order of calls can be tested.
 * Building the object installs it through SetBridgeEngine and destroying it takes it out again; in
 * between, calls are turned into text for Note and answered from fields the test sets. The
 * start-up steps report success or failure from such fields, which lets a test make one step fail
 * and look at the calls that follow. Size queries and the scene operation's state queries answer
 * without a note.
 */
#include "Tests/Support/IOSBridge/RecordingBridgeEngine.h"

#include <string>

namespace orvan::test
{
namespace
{
std::string B(bool value)
{
    return value ? "1" : "0";
}

// A null pointer needs its own text, since building a std::string from one is undefined.
std::string S(const char* text)
{
    return text ? text : "null";
}

// What %p prints for null differs between C libraries, so null gets a fixed word. Other pointers
// give an address, which a test can't write down in advance.
std::string P(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%p", pointer);
    return pointer ? text : "null";
}

// The asset-catalog handler the engine hands out.
int gAssetCatalog;
}

bool RecordingBridgeEngine::SceneOperation::IsAllowedToActivate() const
{
    return allowed;
}

// Changes the flag and nothing else: allowing activation does not set done, so a test can hold a
// scene that is allowed but still loading.
void RecordingBridgeEngine::SceneOperation::AllowActivation(bool allow)
{
    allowed = allow;
    m_Owner.Note("scene.AllowActivation(" + B(allow) + ")");
}

bool RecordingBridgeEngine::SceneOperation::IsDone() const
{
    return done;
}

bool RecordingBridgeEngine::SceneOperation::ReadCleanly() const
{
    return readCleanly;
}

// Lowers the count and frees nothing, even at zero, so a test can still read the count after the
// last release.
void RecordingBridgeEngine::SceneOperation::Release()
{
    --references;
    m_Owner.Note("scene.Release");
}

RecordingBridgeEngine::RecordingBridgeEngine()
{
    SetBridgeEngine(this);
}

// Installs null, not an engine that was there before. Instances therefore don't nest: destroying
// an inner one does not bring the outer one back.
RecordingBridgeEngine::~RecordingBridgeEngine()
{
    SetBridgeEngine(nullptr);
}

// Time stands still at zero, so any duration taken from two calls is zero.
double RecordingBridgeEngine::GetTimeSinceStartup() { Note("GetTimeSinceStartup"); return 0.0; }
void RecordingBridgeEngine::InitRuntimeStatics() { Note("InitRuntimeStatics"); }
bool RecordingBridgeEngine::StartScriptingRuntime(const char* assemblyFolder, const char* configFolder)
{
    // The note comes before the answer, so a start that is set to fail still shows in the log.
    Note("StartScriptingRuntime(" + S(assemblyFolder) + "," + S(configFolder) + ")");
    return scriptingStarts;
}
void* RecordingBridgeEngine::CreateAssetCatalogHandler(const char* prefix)
{
    Note("CreateAssetCatalogHandler(" + S(prefix) + ")");
    // The handler is just the address of a file-level int, used as an identity and never read
    // through. With makesAssetCatalog off the caller gets null, as if no handler could be made.
    return makesAssetCatalog ? &gAssetCatalog : nullptr;
}
// The engine's own handler is logged as "catalog", because its address can change from run to run.
// Another pointer shows as its address and null as "null".
void RecordingBridgeEngine::AddFileSystemHandler(void* h) { Note(std::string("AddFileSystemHandler(") + (h == &gAssetCatalog ? "catalog" : P(h)) + ")"); }
void RecordingBridgeEngine::RemoveFileSystemHandler(void* h) { Note(std::string("RemoveFileSystemHandler(") + (h == &gAssetCatalog ? "catalog" : P(h)) + ")"); }
void RecordingBridgeEngine::DestroyAssetCatalogHandler(void* h) { Note(std::string("DestroyAssetCatalogHandler(") + (h == &gAssetCatalog ? "catalog" : P(h)) + ")"); }
bool RecordingBridgeEngine::PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder)
{
    Note("PlayerInitEngineNoGraphics(" + S(dataFolder) + "," + S(applicationFolder) + ")");
    return engineStarts;
}
bool RecordingBridgeEngine::CreateGfxDevice() { Note("CreateGfxDevice"); return deviceCreated; }
void RecordingBridgeEngine::MakeScreenDisplay() { Note("MakeScreenDisplay"); }
bool RecordingBridgeEngine::PlayerInitEngineGraphics() { Note("PlayerInitEngineGraphics"); return graphicsStarts; }
void RecordingBridgeEngine::InputInitialize() { Note("InputInitialize"); }
bool RecordingBridgeEngine::LoadFirstScene()
{
    Note("LoadFirstScene");
    return firstSceneLoads;
}
// Hands out the same scene object on each call, so flags the test set on it beforehand hold for
// the caller.
FirstSceneOperation* RecordingBridgeEngine::LoadFirstSceneAsync() { Note("LoadFirstSceneAsync"); return &scene; }
void RecordingBridgeEngine::StartFrameStats() { Note("StartFrameStats"); }
void RecordingBridgeEngine::PlayerCleanup(bool forced) { Note("PlayerCleanup(" + B(forced) + ")"); }
void RecordingBridgeEngine::DestroyGfxDevice() { Note("DestroyGfxDevice"); }
void RecordingBridgeEngine::PlayerFinalCleanup() { Note("PlayerFinalCleanup"); }
void RecordingBridgeEngine::SetFrameRenderEnabled(bool enabled) { Note("SetFrameRenderEnabled(" + B(enabled) + ")"); }
void RecordingBridgeEngine::PlayerLoop() { Note("PlayerLoop"); }
void RecordingBridgeEngine::PauseSplashTimer() { Note("PauseSplashTimer"); }
void RecordingBridgeEngine::ResumeSplashTimer() { Note("ResumeSplashTimer"); }
void RecordingBridgeEngine::UpdatePreloading() { Note("UpdatePreloading"); }
void RecordingBridgeEngine::RenderFrameWithoutPlayerLoop(bool present) { Note("RenderFrameWithoutPlayerLoop(" + B(present) + ")"); }
void RecordingBridgeEngine::SetPlayerPause(int state, bool fromSystem)
{
    // Keeps the last raw state as a number for the test to read; the note also carries whether the
    // system asked for it.
    playerPause = state;
    Note("SetPlayerPause(" + std::to_string(state) + "," + B(fromSystem) + ")");
}
void RecordingBridgeEngine::SetPlayerFocus(bool focused, bool forced) { Note("SetPlayerFocus(" + B(focused) + "," + B(forced) + ")"); }
void RecordingBridgeEngine::PlayerLowMemory() { Note("PlayerLowMemory"); }
void RecordingBridgeEngine::SendApplicationPauseMessage(bool paused) { Note("SendApplicationPauseMessage(" + B(paused) + ")"); }
void RecordingBridgeEngine::FlushPlayerPrefs() { Note("FlushPlayerPrefs"); }
void RecordingBridgeEngine::SetAllowedOrientations(bool portrait, bool upsideDown, bool left, bool right)
{
    // The four flags are run together without commas, in parameter order: portrait and left
    // allowed gives "SetAllowedOrientations(1010)".
    Note("SetAllowedOrientations(" + B(portrait) + B(upsideDown) + B(left) + B(right) + ")");
}
void RecordingBridgeEngine::RequestOrientation(int orientation) { Note("RequestOrientation(" + std::to_string(orientation) + ")"); }
void RecordingBridgeEngine::ClearOrientationRequest() { Note("ClearOrientationRequest"); }
// Answers from the test's fields without a note, so polling the resolution adds nothing to the
// log.
void RecordingBridgeEngine::GetRequestedResolution(int& width, int& height)
{
    width = requestedWidth;
    height = requestedHeight;
}
void RecordingBridgeEngine::GetScreenSize(int& width, int& height)
{
    width = screenWidth;
    height = screenHeight;
}
// The new size is noted but not stored: GetScreenSize goes on answering screenWidth and
// screenHeight until the test changes them.
void RecordingBridgeEngine::SetScreenSize(int width, int height)
{
    Note("SetScreenSize(" + std::to_string(width) + "," + std::to_string(height) + ")");
}
int RecordingBridgeEngine::UpdateScreenSize(int width, int height, int orientation)
{
    Note("UpdateScreenSize(" + std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(orientation) + ")");
    // The orientation comes back unchanged, so the caller sees its own value accepted.
    return orientation;
}
// Only the name is noted; the four values are left out.
void RecordingBridgeEngine::SetSafeArea(float, float, float, float) { Note("SetSafeArea"); }
void RecordingBridgeEngine::RaiseFocusLost() { Note("RaiseFocusLost"); }
void RecordingBridgeEngine::RaiseFocusGained() { Note("RaiseFocusGained"); }
void RecordingBridgeEngine::RaiseDisplayListChanged() { Note("RaiseDisplayListChanged"); }
void RecordingBridgeEngine::ProcessDeferredUIRequests() { Note("ProcessDeferredUIRequests"); }
void RecordingBridgeEngine::TakeDeviceOwnership() { Note("TakeDeviceOwnership"); }
void RecordingBridgeEngine::HandBackDeviceOwnership() { Note("HandBackDeviceOwnership"); }
void RecordingBridgeEngine::DrainGpuWork() { Note("DrainGpuWork"); }
void RecordingBridgeEngine::AdoptBackBufferSurfaces(RenderSurfaceBase* c, RenderSurfaceBase* d) { Note("AdoptBackBufferSurfaces(" + P(c) + "," + P(d) + ")"); }
void RecordingBridgeEngine::SetGLESBackBufferFramebuffer(RenderSurfaceBase* c, RenderSurfaceBase* d) { Note("SetGLESBackBufferFramebuffer(" + P(c) + "," + P(d) + ")"); }
void RecordingBridgeEngine::SetRenderTargets(RenderSurfaceBase* c, RenderSurfaceBase* d, int mip, int face)
{
    // Surfaces go through P, so a test has to build the expected text from its own pointers, with
    // "null" for a missing one.
    Note("SetRenderTargets(" + P(c) + "," + P(d) + "," + std::to_string(mip) + "," + std::to_string(face) + ")");
}
void RecordingBridgeEngine::MetalSetBackBuffer() { Note("MetalSetBackBuffer"); }
void RecordingBridgeEngine::RegisterSystemFramebuffer(RenderSurfaceBase* c, RenderSurfaceBase* d, uint32_t f)
{
    Note("RegisterSystemFramebuffer(" + P(c) + "," + P(d) + "," + std::to_string(f) + ")");
}
// Every extension counts as present, whatever the name, null included.
bool RecordingBridgeEngine::GLESHasExtension(const char* name) { Note("GLESHasExtension(" + S(name) + ")"); return true; }
void RecordingBridgeEngine::BindGLFramebuffer(int target, uint32_t f) { Note("BindGLFramebuffer(" + std::to_string(target) + "," + std::to_string(f) + ")"); }
void RecordingBridgeEngine::SetCurrentGLContext(void* context) { Note("SetCurrentGLContext(" + P(context) + ")"); }
void RecordingBridgeEngine::ForgetGLTexture(uint32_t texture) { Note("ForgetGLTexture(" + std::to_string(texture) + ")"); }
void RecordingBridgeEngine::RecreateDisplayList(const std::vector<void*>& screens)
{
    // The note gives just the number of screens, so the list itself is kept for tests that check
    // which ones came and in what order.
    lastDisplayList = screens;
    Note("RecreateDisplayList(" + std::to_string(screens.size()) + ")");
}
void RecordingBridgeEngine::FireDisplaysUpdated() { Note("FireDisplaysUpdated"); }
void RecordingBridgeEngine::SetJoystickAxis(int j, int a, float v)
{
    // The axis value has six decimals from std::to_string: joystick 1, axis 2 at 0.5 gives
    // "SetJoystickAxis(1,2,0.500000)".
    Note("SetJoystickAxis(" + std::to_string(j) + "," + std::to_string(a) + "," + std::to_string(v) + ")");
}
void RecordingBridgeEngine::NewInputKeyChanged(int code, bool down) { Note("NewInputKeyChanged(" + std::to_string(code) + "," + B(down) + ")"); }
void RecordingBridgeEngine::NewInputTouchesChanged(const iphone::NewInput::PlatformTouch*, size_t count)
{
    // The touches are not looked at, so just their number can be checked here.
    Note("NewInputTouchesChanged(" + std::to_string(count) + ")");
}
void RecordingBridgeEngine::SetKeyState(int code, bool down) { Note("SetKeyState(" + std::to_string(code) + "," + B(down) + ")"); }
// The character is added as itself, not as a number: 'a' gives "AppendTypedText(a)". Typing a word
// shows up as one note per character.
void RecordingBridgeEngine::AppendTypedText(char character) { Note(std::string("AppendTypedText(") + character + ")"); }
// One field answers for every name; the note tells which name was asked.
int RecordingBridgeEngine::KeyCodeForName(const char* name) { Note("KeyCodeForName(" + S(name) + ")"); return keyCodeForName; }
}
