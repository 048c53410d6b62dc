// Copies of one texture element or rectangle, texture updates filled by native plug-ins, the depth
// resolve into a texture and the stereo back-buffer selection.
#include <algorithm>
#include <limits>

#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

void GfxDeviceGLES::CopyTextureSlice(const TextureSliceCopyDesc& desc)
{
    const GlesTextureRecord* from = FindGlesTextureRecord(desc.source);
    const GlesTextureRecord* to = FindGlesTextureRecord(desc.destination);
    if (!CheckTextureCopy(from, to) || m_Api.glCopyImageSubData == nullptr)
        return;
    // The size comes from the source mip alone: a 100 by 40 texture at mip 3 copies 12 by 5
    // texels. The destination mip may have another number, as when mip 1 of a 256 texture fills
    // mip 0 of a 128 one.
    const int width = std::max(static_cast<int>(from->width >> desc.sourceMip), 1);
    const int height = std::max(static_cast<int>(from->height >> desc.sourceMip), 1);
    // The element goes in as the z offset with a depth of 1, so one face, layer or slice is copied
    // per call.
    m_Api.glCopyImageSubData(from->name, from->target, static_cast<GLint>(desc.sourceMip), 0, 0, static_cast<GLint>(desc.sourceElement), to->name,
        to->target, static_cast<GLint>(desc.destinationMip), 0, 0, static_cast<GLint>(desc.destinationElement), width, height, 1);
}

void GfxDeviceGLES::CopyTextureRect(const TextureRectCopyDesc& desc)
{
    const GlesTextureRecord* from = FindGlesTextureRecord(desc.source);
    const GlesTextureRecord* to = FindGlesTextureRecord(desc.destination);
    if (!CheckTextureCopy(from, to) || m_Api.glCopyImageSubData == nullptr)
        return;
    // Offsets and size are passed on as given, without clamping, so the caller must keep the
    // rectangle inside both mip levels.
    m_Api.glCopyImageSubData(from->name, from->target, static_cast<GLint>(desc.sourceMip), desc.sourceX, desc.sourceY,
        static_cast<GLint>(desc.sourceElement), to->name, to->target, static_cast<GLint>(desc.destinationMip), desc.destinationX, desc.destinationY,
        static_cast<GLint>(desc.destinationElement), static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), 1);
}

void GfxDeviceGLES::IssuePluginCustomTextureUpdate(PluginEventWithDataFunc callback, PluginTextureUpdateParams* params)
{
    if (callback == nullptr || params == nullptr)
        return;
    // Version 0 selects the v1 block and any other value the v2 block; the choice also decides
    // which begin and end events are sent.
    const bool first = params->version == 0;
    PluginTextureUpdateV1& v1 = params->block.v1;
    PluginTextureUpdateV2& v2 = params->block.v2;
    // An ID too large for the map is reported by the lookup like any other out-of-range ID.
    const uint64_t wide = first ? v1.textureID : v2.textureID;
    // A plain cast could wrap a huge 64-bit ID onto a small one that names an unrelated texture,
    // while the clamp keeps it at the top of the range.
    const TextureID texture = static_cast<TextureID>(std::min<uint64_t>(wide, std::numeric_limits<TextureID>::max()));
    const GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr)
        return;

    const GraphicsFormatDesc& format = GetGraphicsFormatDesc(static_cast<GraphicsFormat>(record->format));
    // For a format with 1-pixel blocks this is the pixel size. For wider blocks it is the block's
    // bytes per column: a 16-byte block 4 pixels wide gives 4. A zero block width gives 0 instead
    // of a division by zero.
    const uint32_t bytesPerPixel = format.blockWidth != 0 ? format.blockSize / format.blockWidth : 0u;
    void* block = &params->block;
    // This points into the caller's own block, so what the plug-in writes during the begin event
    // can be read back through it whichever version is in use.
    void** data = first ? &v1.data : &v2.data;
    if (first)
    {
        v1.format = record->format;
        v1.width = record->width;
        v1.height = record->height;
        v1.bytesPerPixel = bytesPerPixel;
    }
    else
    {
        v2.format = record->format;
        v2.width = record->width;
        v2.height = record->height;
        v2.bytesPerPixel = bytesPerPixel;
    }
    *data = nullptr;
    // The data pointer was cleared just before this call, so a non-null value afterwards can only
    // have come from the callback.
    callback(first ? kPluginTextureUpdateBeginV1 : kPluginTextureUpdateBeginV2, block);
    if (*data != nullptr && record->name != 0)
    {
        const GraphicsFormat upload = static_cast<GraphicsFormat>(record->format);
        // Only mip 0 is uploaded, at the full recorded size. The plug-in's memory must therefore
        // hold a whole image in the recorded format, tightly sized as GraphicsFormatImageSize
        // computes it.
        m_Api.UploadLevel(record->name, record->target, 0, upload, 0, static_cast<int>(record->width), static_cast<int>(record->height), 1,
            static_cast<GLsizei>(GraphicsFormatImageSize(record->width, record->height, upload)), *data);
    }
    // The end event is sent even when nothing was uploaded, so every begin has its end. It comes
    // after the upload because the plug-in's memory must stay valid until then.
    callback(first ? kPluginTextureUpdateEndV1 : kPluginTextureUpdateEndV2, block);
}

void GfxDeviceGLES::ResolveDepthToTexture(RenderSurfaceBase*, RenderSurfaceBase* destination)
{
    if (destination == nullptr || !m_Api.Caps().gles.hasBlitFramebuffer)
        return;
    GlesFramebufferManager& framebuffers = GetFramebufferManager();
    // The source parameter is ignored and depth is read from the framebuffer the manager reports
    // as bound, so pending target changes have to be applied before that binding is asked for.
    framebuffers.ApplyPending(false);
    RenderTargetSetup depthOnly;
    depthOnly.depth = destination;
    const GlesContextObject target = framebuffers.GetOrCreateFramebuffer(depthOnly);
    constexpr int kLeaveReadBuffer = 1;
    constexpr int kDepthMask = 1;
    m_Api.Resolve(framebuffers.GetBoundFramebuffer(), kLeaveReadBuffer, target, destination->width, destination->height, kDepthMask);
}

void GfxDeviceGLES::SetStereoTarget(int eye)
{
    GlesFramebufferManager& framebuffers = GetFramebufferManager();
    // Draw-buffer selection belongs to the framebuffer bound at the time. The current draw binding
    // is saved, the back buffer is bound for the change, and the saved binding is put back so that
    // later draws are not redirected.
    const GlesContextObject draw = m_Api.GetFramebufferBinding(0);
    const GlesContextObject backBuffer = framebuffers.GetBackBufferFramebuffer();
    m_Api.BindFramebuffer(0, backBuffer.name, backBuffer.context);
    // Eye 1 selects the right buffer and every other value the left.
    const GLenum buffer = eye == 1 ? GL_BACK_RIGHT : GL_BACK_LEFT;
    m_Api.SetDrawBuffers(1, &buffer);
    m_Api.BindFramebuffer(0, draw.name, draw.context);
}

void GfxDeviceGLES::LabelTexture(TextureID texture, const char* name)
{
    if (const GlesTextureRecord* record = FindGlesTextureRecord(texture); record != nullptr && record->name != 0)
        m_Api.SetObjectLabel(kGlesLabelTexture, record->name, name);
}

// A surface without storage has nothing to label; one without a texture is a renderbuffer.
void GfxDeviceGLES::LabelSurface(RenderSurfaceBase* surface, const char* name)
{
    if (!HasGpuStorage(surface) || !m_Api.Caps().gles.hasDebugLabel)
        return;
    // The texture is tried first; the renderbuffer name is looked at only when the surface has no
    // record or its record has no GL name.
    if (const GlesTextureRecord* record = FindGlesTextureRecord(surface->textureID); record != nullptr && record->name != 0)
        m_Api.SetObjectLabel(kGlesLabelTexture, record->name, name);
    else if (const GLuint renderbuffer = static_cast<RenderSurfaceGLES*>(surface)->renderbuffer; renderbuffer != 0)
        m_Api.SetObjectLabel(kGlesLabelRenderbuffer, renderbuffer, name);
}

void GfxDeviceGLES::LabelBuffer(GfxBuffer* buffer, const char* name)
{
    // A null buffer, a buffer without data and data without a GL name all end here without a
    // label.
    const DataBufferGLES* data = buffer != nullptr ? static_cast<BufferGLES*>(buffer)->GetData() : nullptr;
    if (data != nullptr && data->GetName() != 0)
        m_Api.SetObjectLabel(kGlesLabelBuffer, data->GetName(), name);
}

// Every program this device makes is a GLSL program; it keeps the name and labels its GL programs.
void GfxDeviceGLES::LabelGpuProgram(GpuProgram* program, const char* name)
{
    if (program != nullptr)
        static_cast<GlslGpuProgramGLES*>(program)->SetName(name);
}
