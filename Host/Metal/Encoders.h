#pragma once
// Encoders of a command buffer. A render pass's load and store actions run for real when the
// buffer executes: a clear fills the attachment, "don't care" leaves a fixed pattern so nothing
// relies on lost contents. Blit copies between buffers run for real too, in encoding order.
#include <array>
#include <cstdint>
#include <memory>

namespace host::metal
{
class Buffer;
class CommandBuffer;
class Device;
class SamplerState;
class Texture;

// Which methods of an encoder bind textures and samplers: the compute encoder's, or a render
// encoder's vertex or fragment ones.
enum BindingStage : uint32_t
{
    kBindingStageCompute = 0,
    kBindingStageVertex = 1,
    kBindingStageFragment = 2,
};

enum LoadAction : uint32_t
{
    kLoadActionDontCare = 0,
    kLoadActionLoad = 1,
    kLoadActionClear = 2,
};

enum StoreAction : uint32_t
{
    kStoreActionDontCare = 0,
    kStoreActionStore = 1,
    kStoreActionMultisampleResolve = 2,
    kStoreActionStoreAndMultisampleResolve = 3,
    kStoreActionUnknown = 4,
};

struct ColorAttachment
{
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Texture> resolveTexture;
    LoadAction loadAction = kLoadActionDontCare;
    StoreAction storeAction = kStoreActionStore;
    std::array<double, 4> clearColor{0, 0, 0, 1};
};

struct DepthAttachment
{
    std::shared_ptr<Texture> texture;
    LoadAction loadAction = kLoadActionDontCare;
    StoreAction storeAction = kStoreActionDontCare;
    double clearDepth = 1.0;
};

struct RenderPassDescriptor
{
    static constexpr int kColorAttachmentCount = 8;
    std::array<ColorAttachment, kColorAttachmentCount> colorAttachments;
    DepthAttachment depthAttachment;
};

// One encoder kind for the three: what each records differs only in its log lines.
class CommandEncoder
{
public:
    enum class Kind
    {
        Render,
        Compute,
        Blit,
    };

    uint32_t Id() const { return m_Id; }
    Kind GetKind() const { return m_Kind; }
    bool IsEnded() const { return m_Ended; }
    // Render encoders only: resolves a store action left unknown at creation.
    void SetColorStoreAction(StoreAction action, int index);
    // Blit encoders only: copies `size` bytes when the command buffer executes. A range outside
    // either buffer is a validation error and copies nothing.
    void CopyFromBuffer(const std::shared_ptr<Buffer>& source, size_t sourceOffset,
                        const std::shared_ptr<Buffer>& destination, size_t destinationOffset, size_t size);
    // Blit encoders only: copies a box of one level and slice into another texture of the same
    // texel layout when the command buffer executes; a box outside either level is a validation
    // error and copies nothing.
    void CopyFromTexture(const std::shared_ptr<Texture>& source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t x, uint32_t y,
                         uint32_t z, uint32_t width, uint32_t height, uint32_t depth, const std::shared_ptr<Texture>& destination,
                         uint32_t destinationSlice, uint32_t destinationLevel, uint32_t destinationX, uint32_t destinationY,
                         uint32_t destinationZ);
    // Binds `count` textures (samplers) to the slots from `first` on; both are kept until the
    // command buffer completes.
    void SetTextures(BindingStage stage, const std::shared_ptr<Texture>* textures, uint32_t first, uint32_t count);
    void SetSamplerStates(BindingStage stage, const std::shared_ptr<SamplerState>* samplers, uint32_t first, uint32_t count);
    void EndEncoding();

private:
    // The command buffer and device the encoder records into; false once either is gone.
    bool Owners(std::shared_ptr<CommandBuffer>& buffer, std::shared_ptr<Device>& device) const;
    template <typename Object>
    void Bind(const char* what, BindingStage stage, const std::shared_ptr<Object>* objects, uint32_t first, uint32_t count,
              char prefix);
    friend class CommandBuffer;
    CommandEncoder(std::weak_ptr<CommandBuffer> buffer, uint32_t id, Kind kind, RenderPassDescriptor pass)
        : m_Buffer(std::move(buffer)), m_Id(id), m_Kind(kind), m_Pass(std::move(pass))
    {
    }

    std::weak_ptr<CommandBuffer> m_Buffer;
    uint32_t m_Id;
    Kind m_Kind;
    RenderPassDescriptor m_Pass;
    bool m_Ended = false;
};

// Runs a pass's load actions on its attachments (the pass draws nothing the layer can execute).
void ExecuteRenderPass(const RenderPassDescriptor& pass);
}
