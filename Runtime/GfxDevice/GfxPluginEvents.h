#pragma once
// Native plug-in render events and device resource restoration.

// Calls the render-event entry of every loaded native plug-in on the real device, wrapped in
// PrepareForNativePlugin / RecoverFromNativePlugin. Nothing when no device exists.
void DispatchPluginRenderEvent(int eventID);

// Bits: 4 reloads every texture, 2 logs that shaders cannot be reloaded, 1 releases every render
// texture's storage (in that order). The OpenGL ES device calls it with 7 after a lost context.
void RestoreDeviceResources(int flags);
