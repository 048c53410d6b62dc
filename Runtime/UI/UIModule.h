#pragma once
// The canvas module's place in the engine: the module registry's start and stop, which create the
// canvas manager and put its rect-transform and canvas-update systems into the frame.
namespace UI
{
void RegisterUIModule();
void UIModuleInitialize();
void UIModuleCleanup();
}
