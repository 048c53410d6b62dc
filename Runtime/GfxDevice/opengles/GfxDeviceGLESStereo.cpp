// The device's side of single-pass stereo: viewports and scissors through the framebuffer
// manager, the stereo constant buffers as entries of the constant-buffer list, and the draw.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// Rectangles go to the framebuffer manager, and draws go on to DrawBuffersImpl. The stereo
// constants live in two slots of m_StereoConstantBuffers, which hold indices into the shared
// constant-buffer list. CreateStereoConstantBuffer fills a slot before the upload methods can use
// it; uploads to a negative index or to a copy other than 0 or 1 are dropped silently.
void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    // The device's remembered viewport stays the mono one.
    GetFramebufferManager().SetViewport(rect);
}

void GfxDeviceGLES::EnableScissor()
{
    // Records the flag without a GL call; the rectangle is set separately through SetScissorRect.
    m_State.scissorEnabled = true;
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    GetFramebufferManager().SetScissor(rect);
}

void GfxDeviceGLES::BindEyeConstantBuffers(int eye, bool skipIfIdentical)
{
    m_State.constantBuffers.UploadAndBind(eye, skipIfIdentical);
}

void GfxDeviceGLES::CreateStereoConstantBuffer(int copy, int32_t name, int size, const void* data)
{
    if (copy < 0 || copy > 1 || size < 0)
        return;
    const uint32_t bytes = static_cast<uint32_t>(size);
    // The key combines name and size, and an existing buffer with that key is looked up before a
    // new one is made.
    m_StereoConstantBuffers[copy] =
        m_State.constantBuffers.FindOrCreate(GlesConstantBufferList::MakeKey(static_cast<uint32_t>(name), bytes), data, bytes);
}

// The length is fixed, so data must point to at least kStereoBufferSize bytes.
void GfxDeviceGLES::UploadStereoConstantBuffer(int copy, const void* data)
{
    if (copy >= 0 && copy <= 1 && m_StereoConstantBuffers[copy] >= 0)
        m_State.constantBuffers.Write(m_StereoConstantBuffers[copy], 0, data, kStereoBufferSize);
}

void GfxDeviceGLES::UploadStereoMatrix(int copy, int offset, const Matrix4x4f& matrix)
{
    // Writes 16 floats, 64 bytes, at the given offset and leaves the rest of the buffer alone.
    if (copy >= 0 && copy <= 1 && m_StereoConstantBuffers[copy] >= 0 && offset >= 0)
        m_State.constantBuffers.Write(m_StereoConstantBuffers[copy], static_cast<uint32_t>(offset), matrix.GetPtr(), sizeof(float) * 16);
}

void GfxDeviceGLES::UploadStereoVector(int copy, int offset, const Vector4f& vector)
{
    if (copy < 0 || copy > 1 || m_StereoConstantBuffers[copy] < 0 || offset < 0)
        return;
    // Copied into an array so that the 16 bytes written are contiguous and in x, y, z, w order.
    const float values[4] = {vector.x, vector.y, vector.z, vector.w};
    m_State.constantBuffers.Write(m_StereoConstantBuffers[copy], static_cast<uint32_t>(offset), values, sizeof(values));
}

void GfxDeviceGLES::DrawBuffersStereo(const StereoDrawArgs& args, bool bothEyes)
{
    DrawBuffersImpl(args.indexBuffer, args.indexStride, args.vertexStreams, args.strides, args.streamCount, args.ranges, args.rangeCount,
        args.declaration, bothEyes);
}
