/*
 * Turns encoder calls into log lines on the device and, for copies, into work queued on the
 * command buffer. A call first takes strong references through Owners, then checks its arguments,
 * and only then records and queues, so a rejected copy leaves a validation error and no work.
 * Queued copies read their source when they run, not when they are encoded. Store actions gather
 * in the encoder's own pass description, which EndEncoding hands to the command buffer.
 * ExecuteRenderPass then applies such a description to the texels of its colour attachments.
 */
#include "Host/Metal/Encoders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/SamplerState.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
constexpr uint8_t kDontCarePattern = 0xCD;

// Out-of-range input is clamped first, then rounded to the nearest step: 0.5 gives 127.5, which
// becomes 128, and 1.7 gives 255.
uint8_t UnitToByte(double value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// The clear colour as one pixel of the format; false for a format the layer cannot fill.
bool ClearPixel(PixelFormat format, const std::array<double, 4>& color, std::vector<uint8_t>& pixel)
{
    switch (format)
    {
    case kPixelFormatRGBA8Unorm:
    case kPixelFormatRGBA8Unorm_sRGB:
        pixel = {UnitToByte(color[0]), UnitToByte(color[1]), UnitToByte(color[2]), UnitToByte(color[3])};
        return true;
    case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB:
        pixel = {UnitToByte(color[2]), UnitToByte(color[1]), UnitToByte(color[0]), UnitToByte(color[3])};
        return true;
    case kPixelFormatBGR10_XR:
    case kPixelFormatBGR10_XR_sRGB:
    {
        // Extended-range 10-bit: 384 is 0.0 and 894 is 1.0.
        auto channel = [](double v) { return static_cast<uint32_t>(std::lround(384.0 + std::clamp(v, 0.0, 1.0) * 510.0)); };
        // Blue sits in the low ten bits, green above it and red from bit 20, with the top two bits
        // zero. A channel of 0.5 becomes 639, and the clamp keeps each value at 894 or below, so
        // none spills into its neighbour. The bytes are then written lowest first.
        const uint32_t packed = channel(color[0]) << 20 | channel(color[1]) << 10 | channel(color[2]);
        pixel = {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed >> 16),
                 static_cast<uint8_t>(packed >> 24)};
        return true;
    }
    default:
        return false;
    }
}

// Builds one row of repeated pixels and writes it to each line of the texture, so the pixel's size
// must match the texture's format.
void Fill(Texture& texture, const std::vector<uint8_t>& pixel)
{
    const uint32_t width = texture.Width();
    std::vector<uint8_t> row(size_t{width} * pixel.size());
    for (uint32_t x = 0; x < width; ++x)
        std::memcpy(row.data() + size_t{x} * pixel.size(), pixel.data(), pixel.size());
    for (uint32_t y = 0; y < texture.Height(); ++y)
        texture.ReplaceRegion(0, y, width, 1, row.data(), row.size());
}
}

void CommandEncoder::SetColorStoreAction(StoreAction action, int index)
{
    // A wrong encoder kind or an index outside the attachment array is ignored without a report.
    // The bounds test has to come before the array access below.
    if (m_Kind != Kind::Render || index < 0 || index >= RenderPassDescriptor::kColorAttachmentCount)
        return;
    // Stored before the owners are looked up, so the action changes even when there is no device
    // left to log it; the depth and stencil setters return first in that case.
    m_Pass.colorAttachments[index].storeAction = action;
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (Owners(buffer, device))
        device->Record("color" + std::to_string(index) + " store " + std::to_string(action) + " on E" + std::to_string(m_Id));
}

void CommandEncoder::SetDepthStoreAction(StoreAction action)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (m_Kind != Kind::Render || !Owners(buffer, device))
        return;
    m_Pass.depthAttachment.storeAction = action;
    device->Record("depth store " + std::to_string(action) + " on E" + std::to_string(m_Id));
}

void CommandEncoder::SetStencilStoreAction(StoreAction action)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (m_Kind != Kind::Render || !Owners(buffer, device))
        return;
    m_Pass.stencilAttachment.storeAction = action;
    device->Record("stencil store " + std::to_string(action) + " on E" + std::to_string(m_Id));
}

// The device is reached through the command buffer, so losing either one gives false. On success
// the caller's two strong references keep both alive for the rest of its call; on failure `buffer`
// may still be set, so go by the result.
bool CommandEncoder::Owners(std::shared_ptr<CommandBuffer>& buffer, std::shared_ptr<Device>& device) const
{
    buffer = m_Buffer.lock();
    device = buffer ? buffer->m_Device.lock() : nullptr;
    return device != nullptr;
}

void CommandEncoder::CopyFromBuffer(const std::shared_ptr<Buffer>& source, size_t sourceOffset,
                                    const std::shared_ptr<Buffer>& destination, size_t destinationOffset, size_t size)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    const auto inside = [size](const std::shared_ptr<Buffer>& b, size_t offset) {
        // Comparing the size with the room left avoids an overflow in offset + size, and the
        // offset test first keeps the subtraction from wrapping. For a 100-byte buffer, offset 90
        // with size 20 fails because only 10 bytes remain.
        return b && offset <= b->Length() && size <= b->Length() - offset;
    };
    if (m_Kind != Kind::Blit || m_Ended || !inside(source, sourceOffset) || !inside(destination, destinationOffset))
    {
        device->ReportValidationError("copyFromBuffer outside its buffers on E" + std::to_string(m_Id));
        return;
    }
    device->Record("copy B" + std::to_string(source->Id()) + "+" + std::to_string(sourceOffset) + " to B" +
                   std::to_string(destination->Id()) + "+" + std::to_string(destinationOffset) + " size " +
                   std::to_string(size) + " on E" + std::to_string(m_Id));
    // Captures shared pointers by value, so both buffers outlive the caller's references. memmove
    // is needed because source and destination may be overlapping ranges of one buffer.
    buffer->AddWork([source, sourceOffset, destination, destinationOffset, size] {
        std::memmove(static_cast<uint8_t*>(destination->Contents()) + destinationOffset,
                     static_cast<const uint8_t*>(source->Contents()) + sourceOffset, size);
    });
}

void CommandEncoder::CopyFromTexture(const std::shared_ptr<Texture>& source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t x,
                                     uint32_t y, uint32_t z, uint32_t width, uint32_t height, uint32_t depth,
                                     const std::shared_ptr<Texture>& destination, uint32_t destinationSlice, uint32_t destinationLevel,
                                     uint32_t destinationX, uint32_t destinationY, uint32_t destinationZ)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    const Region from{x, y, z, width, height, depth};
    const Region to{destinationX, destinationY, destinationZ, width, height, depth};
    const FormatLayout sourceLayout = source ? LayoutOf(source->Format()) : FormatLayout{};
    const FormatLayout destinationLayout = destination ? LayoutOf(destination->Format()) : FormatLayout{};
    // Probing with a read of the right size checks both boxes against their levels now.
    const size_t bytes = size_t{(width + sourceLayout.blockWidth - 1) / std::max(1u, sourceLayout.blockWidth)} * sourceLayout.bytes *
                         ((height + sourceLayout.blockHeight - 1) / std::max(1u, sourceLayout.blockHeight)) * depth;
    std::vector<uint8_t> probe(bytes);
    // The order matters: the null and layout tests must pass before either texture is read. Equal
    // layouts also let one probe size serve both boxes. The destination is read merely to test its
    // box, and the probed texels are thrown away.
    const bool fits = m_Kind == Kind::Blit && !m_Ended && source && destination && sourceLayout.bytes != 0 &&
                      sourceLayout.blockWidth == destinationLayout.blockWidth &&
                      sourceLayout.blockHeight == destinationLayout.blockHeight && sourceLayout.bytes == destinationLayout.bytes &&
                      source->GetBytes(probe.data(), 0, 0, from, sourceLevel, sourceSlice) &&
                      destination->GetBytes(probe.data(), 0, 0, to, destinationLevel, destinationSlice);
    if (!fits)
    {
        device->ReportValidationError("copyFromTexture outside its textures or between texel layouts on E" + std::to_string(m_Id));
        return;
    }
    device->Record("copy T" + std::to_string(source->Id()) + " slice " + std::to_string(sourceSlice) + " level " +
                   std::to_string(sourceLevel) + " to T" + std::to_string(destination->Id()) + " slice " +
                   std::to_string(destinationSlice) + " level " + std::to_string(destinationLevel) + " " + std::to_string(width) +
                   "x" + std::to_string(height) + "x" + std::to_string(depth) + " on E" + std::to_string(m_Id));
    // Reads the source again at execution, so it sees what earlier work wrote. Going through a
    // separate array keeps the read apart from the write when both boxes lie in the same texture.
    buffer->AddWork([=] {
        std::vector<uint8_t> texels(bytes);
        if (source->GetBytes(texels.data(), 0, 0, from, sourceLevel, sourceSlice))
            destination->ReplaceRegion(to, destinationLevel, destinationSlice, texels.data(), 0, 0);
    });
}

void CommandEncoder::CopyFromTextureToBuffer(const std::shared_ptr<Texture>& source, uint32_t sourceSlice, uint32_t sourceLevel,
                                             const Region& region, const std::shared_ptr<Buffer>& destination, size_t destinationOffset,
                                             size_t bytesPerRow, size_t bytesPerImage)
{
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (!Owners(buffer, device))
        return;
    const FormatLayout layout = source ? LayoutOf(source->Format()) : FormatLayout{};
    // Rows of blocks rather than texels: a height of 6 with 4-texel blocks gives 2.
    const size_t rows = layout.blockHeight != 0 ? (region.height + layout.blockHeight - 1) / layout.blockHeight : 0;
    // The last image and the last row count only the bytes they use, not their full stride. A
    // 4x4x2 box at 4 bytes per texel, with 256 per row and 1024 per image, needs 1024 + 768 + 16 =
    // 1808 bytes, so a destination ending right there is accepted.
    const size_t needed = region.depth == 0 || rows == 0 ? 0 : bytesPerImage * (region.depth - 1) + bytesPerRow * (rows - 1) +
                                                                   size_t{(region.width + layout.blockWidth - 1) / std::max(1u, layout.blockWidth)} * layout.bytes;
    std::vector<uint8_t> probe(needed);
    // A box of zero depth or height has `needed` at 0 and is rejected. The probe uses the same
    // strides as the real copy, so the array above must be sized by the same formula as the
    // destination range.
    const bool fits = m_Kind == Kind::Blit && !m_Ended && source && destination && layout.bytes != 0 && needed != 0 &&
                      destinationOffset <= destination->Length() && needed <= destination->Length() - destinationOffset &&
                      source->GetBytes(probe.data(), bytesPerRow, bytesPerImage, region, sourceLevel, sourceSlice);
    if (!fits)
    {
        device->ReportValidationError("copyFromTexture to a buffer outside the texture or the buffer on E" + std::to_string(m_Id));
        return;
    }
    device->Record("copy T" + std::to_string(source->Id()) + " slice " + std::to_string(sourceSlice) + " level " + std::to_string(sourceLevel) +
                   " at " + std::to_string(region.x) + "," + std::to_string(region.y) + "," + std::to_string(region.z) + " " +
                   std::to_string(region.width) + "x" + std::to_string(region.height) + "x" + std::to_string(region.depth) + " to B" +
                   std::to_string(destination->Id()) + "+" + std::to_string(destinationOffset) + " row " + std::to_string(bytesPerRow) +
                   " image " + std::to_string(bytesPerImage) + " on E" + std::to_string(m_Id));
    buffer->AddWork([=] {
        source->GetBytes(static_cast<uint8_t*>(destination->Contents()) + destinationOffset, bytesPerRow, bytesPerImage, region, sourceLevel,
                         sourceSlice);
    });
}

// Shared path for textures and samplers. The objects are not stored in the encoder: a binding
// leaves a log line and a reference held by the command buffer.
template <typename Object>
void CommandEncoder::Bind(const char* what, BindingStage stage, const std::shared_ptr<Object>* objects, uint32_t first,
                          uint32_t count, char prefix)
{
    // Indexed by BindingStage, so the order must follow the enum's values.
    static constexpr const char* kStages[] = {"compute", "vertex", "fragment"};
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (count == 0 || objects == nullptr || !Owners(buffer, device))
        return;
    // A compute encoder takes the compute stage alone, a render encoder any other, and a blit
    // encoder none.
    const bool stageFits = m_Kind == Kind::Compute ? stage == kBindingStageCompute
                                                   : m_Kind == Kind::Render && stage != kBindingStageCompute;
    // For a render encoder the test above lets through values past the fragment stage, so the
    // upper bound here is what keeps the kStages index in range.
    if (m_Ended || !stageFits || stage > kBindingStageFragment)
    {
        device->ReportValidationError(std::string(what) + " binding on E" + std::to_string(m_Id) + " that cannot take it");
        return;
    }
    // Three textures from slot 2 give a line such as "fragment textures 2..4 T7,T8,nil on E5"; a
    // single one drops the plural and the range.
    std::string line = std::string(kStages[stage]) + " " + what + (count > 1 ? "s " : " ") + std::to_string(first);
    if (count > 1)
        line += ".." + std::to_string(first + count - 1);
    for (uint32_t i = 0; i < count; ++i)
    {
        line += i == 0 ? " " : ",";
        line += objects[i] ? prefix + std::to_string(objects[i]->Id()) : "nil";
        buffer->RetainUntilCompleted(objects[i]);
    }
    device->Record(line + " on E" + std::to_string(m_Id));
}

void CommandEncoder::SetTextures(BindingStage stage, const std::shared_ptr<Texture>* textures, uint32_t first, uint32_t count)
{
    Bind("texture", stage, textures, first, count, 'T');
}

void CommandEncoder::SetSamplerStates(BindingStage stage, const std::shared_ptr<SamplerState>* samplers, uint32_t first,
                                      uint32_t count)
{
    Bind("sampler", stage, samplers, first, count, 'S');
}

void CommandEncoder::EndEncoding()
{
    // A second call does nothing, so the command buffer is told of the end once.
    if (m_Ended)
        return;
    m_Ended = true;
    std::shared_ptr<CommandBuffer> buffer;
    std::shared_ptr<Device> device;
    if (m_Kind == Kind::Render && Owners(buffer, device))
    {
        // An unknown action counts only where a texture is attached, so unused attachments need no
        // store action. The error does not stop the end: the pass is still handed over below.
        bool unknown = m_Pass.depthAttachment.texture && m_Pass.depthAttachment.storeAction == kStoreActionUnknown;
        unknown |= m_Pass.stencilAttachment.texture && m_Pass.stencilAttachment.storeAction == kStoreActionUnknown;
        for (const ColorAttachment& color : m_Pass.colorAttachments)
            unknown |= color.texture && color.storeAction == kStoreActionUnknown;
        if (unknown)
            device->ReportValidationError("E" + std::to_string(m_Id) + " ended with a store action still unknown");
    }
    // Runs for encoders of every kind and needs just the command buffer, not the device. The pass
    // goes over as it stands now, with the store actions set since creation.
    if (std::shared_ptr<CommandBuffer> owner = m_Buffer.lock())
        owner->EncoderEnded(*this, m_Pass);
}

void ExecuteRenderPass(const RenderPassDescriptor& pass)
{
    for (const ColorAttachment& color : pass.colorAttachments)
    {
        // Attachments without memory or with several samples per pixel keep their contents,
        // whatever their actions say.
        if (!color.texture || !color.texture->HasMemory() || color.texture->SampleCount() != 1)
            continue;
        std::vector<uint8_t> pixel;
        // Either action can lose the contents: a "don't care" load loses them before the pass, a
        // "don't care" store after it.
        const bool lost = color.storeAction == kStoreActionDontCare || color.loadAction == kLoadActionDontCare;
        // A discarding store wins over a clear, so clear with "don't care" store gives the
        // pattern, while clear with store gives the colour. Load with store touches nothing. A
        // kept clear in a format ClearPixel refuses also leaves the texture as it was, since
        // `lost` is false then.
        if (color.storeAction != kStoreActionDontCare && color.loadAction == kLoadActionClear &&
            ClearPixel(color.texture->Format(), color.clearColor, pixel))
            Fill(*color.texture, pixel);
        else if (lost)
            Fill(*color.texture, std::vector<uint8_t>(BytesPerPixel(color.texture->Format()), kDontCarePattern));
    }
}
}
