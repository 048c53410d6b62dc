// Reading the active render target back into the texture's CPU pixels.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Logging/LogAssert.h"

void Texture2D::ReadPixels(int32_t image, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy, uint32_t options)
{
    // The target corner must lie inside the image, so that at least one column and one row of room
    // remain when the size is clamped further down.
    if (dx < 0 || dy < 0 || dx >= GetDataWidth() || dy >= GetDataHeight())
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
    {
        ErrorStringObject("ReadPixels needs a graphics device", GetInstanceID());
        return;
    }
    // This case is only reported; the read still goes ahead.
    if (!device->IsInsideFrame() && device->IsActiveTargetBackBuffer())
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    // Without pixel data the count is 0, so every index is refused below.
    const int32_t imageCount = m_TexData != nullptr ? m_TexData->imageCount : 0;
    if (image < 0 || image >= imageCount)
    {
        ErrorStringObject(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", image, imageCount - 1).c_str(), GetInstanceID());
        return;
    }
    if (!IsReadPixelsFormatSupported(GetTextureFormat(), int32_t(device->GetRenderer())))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", GetInstanceID());
        return;
    }
    // The view covers mip 0 of the chosen image, so the device writes the top level only.
    ImageReference view;
    if (!GetWritableImage(view, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // Columns and rows left of or below the target are not read; the rest lands where it would have.
    if (sx < 0)
    {
        width += sx;
        sx = 0;
    }
    if (sy < 0)
    {
        height += sy;
        sy = 0;
    }
    // Clamped to the room from dx to the right edge: in a 64-wide image with dx 60, a width of 10
    // becomes 4.
    width = std::min(width, GetDataWidth() - dx);
    height = std::min(height, GetDataHeight() - dy);
    // Nothing is left of a rectangle wholly off the target: a negative size never reaches the device.
    if (width <= 0 || height <= 0)
        return;
    device->ReadPixelsIntoImage(view, sx, sy, width, height, dx, dy);
    if ((options & kReadPixelsFlip) != 0)
    {
        // Only the rectangle just written is flipped. The copy keeps the full image's row stride
        // but starts at (dx, dy) with the clipped size, so neighbouring pixels stay as they are.
        ImageReference written = view;
        written.data = view.Row(dy) + ptrdiff_t(dx) * GetTextureFormatBytesPerPixel(view.format);
        written.width = width;
        written.height = height;
        FlipImageVertically(written);
    }
    // The lower mips still show the old picture after the read, so they are rebuilt on request if
    // the texture has a chain. This follows the flip so that they are built from the final pixels.
    if ((options & kReadPixelsRebuildMips) != 0 && ((m_CreationFlags & kMipChain) != 0 || HasMipMaps()))
        RebuildMipMap();
}
