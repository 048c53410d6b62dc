/*
 * Holds the one blit program in a function-local static that both functions work on: the getter
 * fills it lazily and starts over when the device changes, and the destroy call empties it.
 */
#include "Classes/GlesBlitHelper.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/Math/ColorUtility.h"

namespace
{
struct BlitHelper
{
    GlesBlitProgram program;
    // The device the program was made on; a new device starts over.
    GfxDeviceGLES* device = nullptr;
};

BlitHelper& Helper()
{
    static BlitHelper helper;
    return helper;
}
}

GlesBlitProgram* GetGLESBlitHelper(GfxDeviceGLES& device)
{
    BlitHelper& helper = Helper();
    if (helper.device != &device)
    {
        // The old device's program went with its context.
        helper.program = GlesBlitProgram{};
        helper.device = &device;
    }
    if (helper.program.program == 0)
    {
        // Read only when the program is made, so a later colour space change shows only after
        // DestroyGLESBlitHelper or a new device.
        const bool sRGBOutput = GetActiveColorSpace() == kLinearColorSpace && GetGraphicsCaps().needsLinearToSRGBBlit;
        helper.program.Create(device, true, sRGBOutput);
    }
    return &helper.program;
}

void DestroyGLESBlitHelper()
{
    BlitHelper& helper = Helper();
    if (helper.device)
        helper.program.Destroy(*helper.device);
    helper = BlitHelper{};
}
