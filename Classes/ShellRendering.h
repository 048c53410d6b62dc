#pragma once
// The shell's rendering entry points for the engine and its graphics back ends: the selected
// API and its platform objects, device-ready, present and frame-rate callbacks, and the engine
// frame that every display-link tick runs. Main thread only.
#include <memory>

namespace host::darwin
{
class Framework;
}
namespace host::gles
{
class Context;
}
namespace host::metal
{
class CommandQueue;
class Device;
}
struct OrvanDisplaySurfaceBase;
struct RenderSurfaceBase;

// 0 before selection or when no API could be made; else apiOpenGLES2, apiOpenGLES3 or apiMetal.
int ShellSelectedRenderingAPI();
std::shared_ptr<host::gles::Context> ShellEAGLContext();
std::shared_ptr<host::darwin::Framework> ShellMetalBundle();
std::shared_ptr<host::metal::Device> ShellMetalDevice();
bool ShellGfxInited();
bool ShellPumpTouchEvents();

void ShellGfxDeviceReady();
void ShellPresentFrame(const void* frameStats);
void ShellFrameRateChanged(int fps);
void ShellInitMainDisplayRendering();
// One engine frame: input, then the player loop, with the main display's context current.
void ShellRunEngineFrame();
void ShellEndMainDisplayFrame();

// The main display's Metal objects for the Metal back end; null without a Metal main surface.
RenderSurfaceBase* ShellMainDisplayColorSurface();
RenderSurfaceBase* ShellMainDisplayDepthSurface();
std::shared_ptr<host::metal::CommandQueue> ShellMainDisplayCommandQueue();
std::shared_ptr<host::metal::CommandQueue> ShellMainDisplayDrawableCommandQueue();
// The main display's present preparation: its rendered frame is copied to the displayable
// buffer when it renders into a target.
void ShellPreparePresentMainDisplay();

// Forgets the selection and the objects made for it, so a test starts from launch state.
void ShellResetRenderingSelection();
