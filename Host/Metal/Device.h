#pragma once
// The Metal device of the host: it makes command queues and textures, checks what it is asked
// for, and writes each operation as one line of its command log, so callers can be held to an
// exact sequence. Committed command buffers run in order on the device's GPU timeline thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Metal/MetalTypes.h"
#include "Host/Metal/Timeline.h"

namespace host::metal
{
class Buffer;
class CommandBuffer;
class CommandQueue;
class Fence;
class Heap;
class Library;
class Function;
class RenderPipelineState;
class ComputePipelineState;
struct ComputePipelineDescriptor;
struct RenderPipelineDescriptor;
class DepthStencilState;
struct DepthStencilDescriptor;
struct CompileOptions;
struct CompileError;
class SamplerState;
class Texture;
struct SamplerDescriptor;
struct HeapDescriptor;

// The feature sets a device may support, as the engine asks for them.
enum FeatureSet : uint32_t
{
    kFeatureSetGpuFamily1V3 = 1,
    kFeatureSetGpuFamily2V1 = 2,
    kFeatureSetGpuFamily3V1 = 3,
    kFeatureSetGpuFamily3V2 = 4,
};

// Optional methods a caller may ask the protocols about before calling them.
enum OptionalMethod : uint32_t
{
    kMethodSetVertexBufferOffset = 1,
    kMethodNewTextureView = 2,
    kMethodSetLabel = 4,
};

struct DeviceProfile
{
    std::string name = "Host Metal Device";
    std::vector<uint32_t> textureSampleCounts{1, 2, 4};
    std::vector<FeatureSet> featureSets{kFeatureSetGpuFamily1V3, kFeatureSetGpuFamily2V1, kFeatureSetGpuFamily3V1,
                                        kFeatureSetGpuFamily3V2};
    uint32_t optionalMethods = kMethodSetVertexBufferOffset | kMethodNewTextureView | kMethodSetLabel;
    // Threads one threadgroup of any compute pipeline may have.
    uint32_t maxTotalThreadsPerThreadgroup = 512;
    // Descriptor classes the framework lacks (looked up by name).
    std::vector<std::string> missingClasses;
};

class Device : public std::enable_shared_from_this<Device>
{
public:
    static std::shared_ptr<Device> Create(DeviceProfile profile = {});
    // Waits for every committed command buffer first.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& Name() const { return m_Profile.name; }
    bool SupportsTextureSampleCount(uint32_t count) const;
    bool SupportsFeatureSet(FeatureSet set) const;
    bool HasOptionalMethod(OptionalMethod method) const { return (m_Profile.optionalMethods & method) != 0; }
    const DeviceProfile& Profile() const { return m_Profile; }

    // Null for a zero length. `bytes`, when given, fills the new buffer.
    std::shared_ptr<Buffer> NewBuffer(size_t length, uint32_t options, const void* bytes = nullptr);
    std::shared_ptr<Heap> NewHeap(const HeapDescriptor& descriptor);
    std::shared_ptr<Fence> NewFence();
    // Logs the label of a buffer or heap, as a labelled capture would show it.
    void RecordLabel(const std::string& object, const std::string& label);

    // Inline, committed command buffers run at once on the committing thread (their completion
    // handlers too), so a run gives the same sequence every time; otherwise on the GPU timeline.
    void SetInlineExecution(bool inlineExecution);
    // With manual completion committed command buffers wait until the caller completes them.
    void SetManualCompletion(bool manual);
    bool ManualCompletion() const;
    // Lets the oldest `count` waiting command buffers run (fewer when fewer wait); returns how
    // many were released. Waits until they have completed.
    int CompleteCommandBuffers(int count);
    int WaitingCommandBufferCount() const;

    std::shared_ptr<CommandQueue> NewCommandQueue();
    // Null, with a validation error, for a descriptor the device cannot make.
    std::shared_ptr<Texture> NewTexture(const TextureDescriptor& descriptor);
    // A view of `levelCount` levels from `levelStart` and `sliceCount` slices (cube faces count as
    // slices) from `sliceStart` of `texture`, seen as `type` in `format`. The texel layouts must
    // match, and another format needs the texture made with the pixel-format-view usage. Null with
    // a validation error otherwise, or when the device cannot make views.
    std::shared_ptr<Texture> NewTextureView(const std::shared_ptr<Texture>& texture, PixelFormat format, TextureType type,
                                            uint32_t levelStart, uint32_t levelCount, uint32_t sliceStart, uint32_t sliceCount);
    // A 2D texture over memory someone else owns (kept alive by `owner`).
    std::shared_ptr<Texture> NewTextureOverMemory(const TextureDescriptor& descriptor, std::shared_ptr<void> owner,
                                                  uint8_t* bytes, size_t bytesPerRow);
    std::shared_ptr<SamplerState> NewSamplerState(const SamplerDescriptor& descriptor);
    // The library of `source` (see Library.h for what the layer understands of it). Null, with
    // `error` filled, when the text does not compile; a compile with warnings fills `error` too.
    // The log shows the exact text received, newlines written as "\\n".
    std::shared_ptr<Library> NewLibraryWithSource(const std::string& source, const CompileOptions& options, CompileError* error);
    // Null when the library has no entry point of that name.
    std::shared_ptr<Function> NewFunctionWithName(const Library& library, const std::string& name);
    // Null, with `error` filled ("Invalid pipeline descriptor" and the reason), for a descriptor
    // the layer refuses (see CheckRenderPipelineDescriptor). Logs "pipeline P<n> <descriptor>"
    // or "pipeline nil failed \"<reason>\"".
    std::shared_ptr<RenderPipelineState> NewRenderPipelineState(const RenderPipelineDescriptor& descriptor, CompileError* error);
    // Null, with `error` filled, for a descriptor the layer refuses (CheckComputePipelineDescriptor).
    // Logs "compute-pipeline C<n> <descriptor>" or "compute-pipeline nil failed \"<reason>\"".
    std::shared_ptr<ComputePipelineState> NewComputePipelineState(const ComputePipelineDescriptor& descriptor, CompileError* error);
    // Logs "depth-stencil D<n> compare <c> write <0|1> front <c> <fail> <depth-fail> <pass> <read> <write>|none back ... \"label\"".
    std::shared_ptr<DepthStencilState> NewDepthStencilState(const DepthStencilDescriptor& descriptor);
    // A texture that is not written to the log (the layer's drawables).
    std::shared_ptr<Texture> NewUnloggedTexture(const TextureDescriptor& descriptor);

    std::vector<std::string> CommandLog() const;
    // Also log "complete B<n>" when a command buffer has run (off by default: completions come
    // from the GPU timeline, so only inline or waited-for runs place them exactly).
    void SetLogCompletions(bool log);
    bool LogsCompletions() const;
    // Strict mode: each draw and dispatch remembers the first bytes (up to 64) at every buffer it
    // has bound, and the exact index and indirect-argument ranges it reads; when its command
    // buffer runs, bytes that changed are a validation error: the CPU wrote memory already encoded.
    void SetCheckCpuWritesAfterEncode(bool check);
    bool ChecksCpuWritesAfterEncode() const { return m_CheckCpuWrites.load(std::memory_order_relaxed); }
    void ClearCommandLog();
    std::vector<std::string> ValidationErrors() const;
    void Record(std::string line);
    // Logged through the host log as "Metal validation: ..." and kept.
    void ReportValidationError(const std::string& message);

    uint32_t NextObjectId();
    GpuTimeline& Timeline() { return m_Timeline; }
    // Returns once every command buffer committed so far has completed.
    void WaitUntilIdle() { m_Timeline.WaitUntilIdle(); }

private:
    friend class CommandBuffer;
    explicit Device(DeviceProfile profile) : m_Profile(std::move(profile)) {}
    // Runs the buffer on the timeline now, or holds it under manual completion.
    void Schedule(std::shared_ptr<CommandBuffer> buffer);
    std::string CheckDescriptor(const TextureDescriptor& descriptor) const;

    DeviceProfile m_Profile;
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Log;
    std::vector<std::string> m_ValidationErrors;
    uint32_t m_NextId = 1;
    bool m_ManualCompletion = false;
    bool m_InlineExecution = false;
    bool m_LogCompletions = false;
    std::atomic<bool> m_CheckCpuWrites{false};
    std::vector<std::shared_ptr<CommandBuffer>> m_Waiting;
    GpuTimeline m_Timeline;
};

// "T3 2D 80 64x32 samples 1 usage 5 storage 2": how textures appear in the log.
std::string DescribeTexture(const Texture& texture);
}
