#pragma once
// The GLES device's cached render state. One per device; the current one is reachable
// process-wide so the GL wrappers can mark what their binds disturb.
struct GlesDeviceState
{
    // Built-in uniforms must be re-sent before the next draw.
    bool builtinsDirty = false;
};

// The device state of the current GLES device; null when there is none.
extern GlesDeviceState* g_DeviceStateGLES;
