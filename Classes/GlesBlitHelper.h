#pragma once
// The blit program the platform layer keeps to copy an off-screen target to the screen. It is
// made on first use for the device in use, converting linear colour to sRGB when the project
// renders in linear space and the device cannot do that conversion itself.
class GfxDeviceGLES;
struct GlesBlitProgram;

GlesBlitProgram* GetGLESBlitHelper(GfxDeviceGLES& device);
// Deletes the program; the next use makes it again.
void DestroyGLESBlitHelper();
