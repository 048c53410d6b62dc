/*
 * Makes the layer's objects, refuses descriptors it cannot honour, and keeps the command log and
 * the validation errors. A typical creation method checks the request, takes an id from
 * NextObjectId, builds the object and records one line for it. Committed command buffers enter
 * through Schedule, which holds them, runs them on the calling thread or submits them to the
 * timeline. One mutex covers the log, the errors, the id counter, the waiting list and the
 * completion and inline flags. It is not recursive, so code that holds it must not call Record or
 * another method that locks it.
 */
#include "Host/Metal/Device.h"

#include <algorithm>
#include <cstring>

#include "Host/Foundation/Log.h"
#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/ComputePipeline.h"
#include "Host/Metal/DepthStencilState.h"
#include "Host/Metal/Library.h"
#include "Host/Metal/RenderPipeline.h"
#include "Host/Metal/SamplerState.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
constexpr uint32_t kMaximumTextureSize = 16384;

const char* TypeName(TextureType type)
{
    switch (type)
    {
    case kTextureType2DMultisample:
        return "2DMS";
    case kTextureType2DArray:
        return "2DArray";
    case kTextureTypeCube:
        return "Cube";
    case kTextureType3D:
        return "3D";
    case kTextureTypeCubeArray:
        return "CubeArray";
    // Plain 2D and any type not listed above share this name.
    default:
        return "2D";
    }
}
}

std::string DescribeTexture(const Texture& texture)
{
    // Levels, depth and array length are added only when above 1, so a plain texture keeps a short
    // line.
    const TextureDescriptor& d = texture.Descriptor();
    return "T" + std::to_string(texture.Id()) + " " + TypeName(d.textureType) + " " + std::to_string(d.pixelFormat) +
           " " + std::to_string(d.width) + "x" + std::to_string(d.height) + " samples " +
           std::to_string(d.sampleCount) + " usage " + std::to_string(d.usage) + " storage " +
           std::to_string(d.storageMode) + (d.mipmapLevelCount > 1 ? " levels " + std::to_string(d.mipmapLevelCount) : "") +
           (d.depth > 1 ? " depth " + std::to_string(d.depth) : "") +
           (d.arrayLength > 1 ? " array " + std::to_string(d.arrayLength) : "");
}

std::shared_ptr<Device> Device::Create(DeviceProfile profile)
{
    // The constructor is private, which rules out make_shared. Owning the device through a
    // shared_ptr from the start is what lets shared_from_this and weak_from_this work later.
    return std::shared_ptr<Device>(new Device(std::move(profile)));
}

Device::~Device()
{
    // Buffers still held for manual completion run now, so nobody waits on them for ever.
    std::vector<std::shared_ptr<CommandBuffer>> waiting;
    {
        // The list is swapped out under the lock, so the buffers are submitted without holding it.
        std::lock_guard lock(m_Mutex);
        waiting.swap(m_Waiting);
    }
    for (std::shared_ptr<CommandBuffer>& buffer : waiting)
        m_Timeline.Submit([buffer] { buffer->Execute(); });
    // The members must outlive the work that may use them, so destruction goes no further until
    // the timeline is idle.
    m_Timeline.WaitUntilIdle();
}

bool Device::SupportsFeatureSet(FeatureSet set) const
{
    return std::ranges::find(m_Profile.featureSets, set) != m_Profile.featureSets.end();
}

std::shared_ptr<Buffer> Device::NewBuffer(size_t length, uint32_t options, const void* bytes)
{
    if (length == 0)
    {
        ReportValidationError("buffer of length 0");
        return nullptr;
    }
    // The copy below reads `length` bytes, so `bytes` must point to at least that many.
    auto buffer = std::make_shared<Buffer>(NextObjectId(), length, options, nullptr);
    if (bytes)
        std::memcpy(buffer->Contents(), bytes, length);
    Record("buffer B" + std::to_string(buffer->Id()) + " length " + std::to_string(length) + " options " +
           std::to_string(options));
    return buffer;
}

std::shared_ptr<Heap> Device::NewHeap(const HeapDescriptor& descriptor)
{
    if (descriptor.size == 0)
    {
        ReportValidationError("heap of size 0");
        return nullptr;
    }
    // The heap is handed a weak reference, unlike a command queue, which is given a shared one.
    auto heap = std::make_shared<Heap>(weak_from_this(), NextObjectId(), descriptor);
    Record("heap H" + std::to_string(heap->Id()) + " size " + std::to_string(descriptor.size) + " storage " +
           std::to_string(descriptor.storageMode));
    return heap;
}

std::shared_ptr<Fence> Device::NewFence()
{
    auto fence = std::make_shared<Fence>(NextObjectId());
    // Functions are logged with an F too, but all ids come from one counter, so a fence and a
    // function of the same device never share a number.
    Record("fence F" + std::to_string(fence->Id()));
    return fence;
}

void Device::RecordLabel(const std::string& object, const std::string& label)
{
    Record("label " + object + " \"" + label + "\"");
}

void Device::SetManualCompletion(bool manual)
{
    {
        // The lock has to end with this block, because the calls below take the same mutex.
        std::lock_guard lock(m_Mutex);
        m_ManualCompletion = manual;
    }
    // Leaving manual mode releases everything held. The flag is cleared first, so buffers
    // committed from now on no longer join the list.
    if (!manual)
        CompleteCommandBuffers(WaitingCommandBufferCount());
}

bool Device::ManualCompletion() const
{
    std::lock_guard lock(m_Mutex);
    return m_ManualCompletion;
}

int Device::WaitingCommandBufferCount() const
{
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(m_Waiting.size());
}

void Device::SetLogCompletions(bool log)
{
    std::lock_guard lock(m_Mutex);
    m_LogCompletions = log;
}

void Device::SetCheckCpuWritesAfterEncode(bool check)
{
    // Relaxed order is enough for a flag that publishes no other data.
    m_CheckCpuWrites.store(check, std::memory_order_relaxed);
}

bool Device::LogsCompletions() const
{
    std::lock_guard lock(m_Mutex);
    return m_LogCompletions;
}

void Device::SetInlineExecution(bool inlineExecution)
{
    std::lock_guard lock(m_Mutex);
    m_InlineExecution = inlineExecution;
}

void Device::Schedule(std::shared_ptr<CommandBuffer> buffer)
{
    {
        // A unique_lock, because the inline path has to let go of the mutex before the scope ends.
        std::unique_lock lock(m_Mutex);
        // Manual completion is tested first, so it wins when inline execution is switched on too.
        if (m_ManualCompletion)
        {
            m_Waiting.push_back(std::move(buffer));
            return;
        }
        if (m_InlineExecution)
        {
            // The buffer runs on this thread, and a Record call made from it would deadlock if the
            // mutex were still held.
            lock.unlock();
            // Work committed earlier to the timeline runs first.
            m_Timeline.WaitUntilIdle();
            buffer->Execute();
            return;
        }
    }
    m_Timeline.Submit([buffer = std::move(buffer)] { buffer->Execute(); });
}

int Device::CompleteCommandBuffers(int count)
{
    std::vector<std::shared_ptr<CommandBuffer>> released;
    {
        std::lock_guard lock(m_Mutex);
        // The count is clamped at both ends: with three buffers waiting, 5 releases three and -1
        // releases none. Without the max, a negative count would turn into a huge unsigned one and
        // release them all.
        const size_t n = std::min<size_t>(m_Waiting.size(), static_cast<size_t>(std::max(count, 0)));
        released.assign(m_Waiting.begin(), m_Waiting.begin() + static_cast<std::ptrdiff_t>(n));
        m_Waiting.erase(m_Waiting.begin(), m_Waiting.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Each task copies the shared_ptr, so `released` keeps its entries. They are submitted in the
    // order they were committed, oldest first.
    for (std::shared_ptr<CommandBuffer>& buffer : released)
        m_Timeline.Submit([buffer] { buffer->Execute(); });
    // This waits for the whole timeline, including work submitted before this call.
    m_Timeline.WaitUntilIdle();
    return static_cast<int>(released.size());
}

bool Device::SupportsTextureSampleCount(uint32_t count) const
{
    return std::ranges::find(m_Profile.textureSampleCounts, count) != m_Profile.textureSampleCounts.end();
}

uint32_t Device::NextObjectId()
{
    std::lock_guard lock(m_Mutex);
    // Ids start at 1 and are shared by all kinds of object, so the order of creation decides the
    // numbers seen in the log.
    return m_NextId++;
}

void Device::Record(std::string line)
{
    std::lock_guard lock(m_Mutex);
    m_Log.push_back(std::move(line));
}

std::vector<std::string> Device::CommandLog() const
{
    std::lock_guard lock(m_Mutex);
    // The caller gets a copy, which later records do not change.
    return m_Log;
}

void Device::ClearCommandLog()
{
    std::lock_guard lock(m_Mutex);
    m_Log.clear();
}

std::vector<std::string> Device::ValidationErrors() const
{
    std::lock_guard lock(m_Mutex);
    return m_ValidationErrors;
}

void Device::ReportValidationError(const std::string& message)
{
    // The host log is called before the mutex is taken, so the lock covers only the list.
    foundation::LogText("Metal validation: " + message);
    std::lock_guard lock(m_Mutex);
    m_ValidationErrors.push_back(message);
}

std::shared_ptr<CommandQueue> Device::NewCommandQueue()
{
    auto queue = std::shared_ptr<CommandQueue>(new CommandQueue(shared_from_this(), NextObjectId()));
    Record("queue Q" + std::to_string(queue->Id()));
    return queue;
}

// Gives the reason for the first rule broken, or an empty string when the texture can be made. The
// methods that make a texture from a descriptor call it before they take an id.
std::string Device::CheckDescriptor(const TextureDescriptor& d) const
{
    if (d.width == 0 || d.height == 0 || d.width > kMaximumTextureSize || d.height > kMaximumTextureSize)
        return "texture size " + std::to_string(d.width) + "x" + std::to_string(d.height) + " is out of range";
    // Only a 3D texture may have a depth other than 1. The array length must lie between 1 and
    // 2048 for every type.
    if (d.depth == 0 || d.depth > 2048 || (d.textureType != kTextureType3D && d.depth != 1) || d.arrayLength == 0 ||
        d.arrayLength > 2048)
        return "texture depth " + std::to_string(d.depth) + " or array length " + std::to_string(d.arrayLength) +
               " does not suit texture type " + std::to_string(d.textureType);
    // Counts the levels of a full mip chain by halving the longest side down to 1: 64x32 goes 64,
    // 32, 16, 8, 4, 2, 1, so at most 7 levels are accepted.
    uint32_t chain = 1;
    for (uint32_t side = std::max({d.width, d.height, d.depth}); side > 1; side >>= 1)
        ++chain;
    if (d.mipmapLevelCount == 0 || d.mipmapLevelCount > chain)
        return "mipmap level count " + std::to_string(d.mipmapLevelCount) + " is out of range";
    // A layout of 0 bytes marks a format the layer does not know.
    if (LayoutOf(d.pixelFormat).bytes == 0)
        return "pixel format " + std::to_string(d.pixelFormat) + " is not supported";
    if (!SupportsTextureSampleCount(d.sampleCount))
        return "sample count " + std::to_string(d.sampleCount) + " is not supported";
    // The two conditions must agree: a multisample type with 1 sample is refused, and so is a
    // plain 2D type with 4.
    if ((d.textureType == kTextureType2DMultisample) != (d.sampleCount > 1))
        return "sample count " + std::to_string(d.sampleCount) + " does not suit texture type " +
               std::to_string(d.textureType);
    return {};
}

std::shared_ptr<Texture> Device::NewTexture(const TextureDescriptor& descriptor)
{
    if (std::string error = CheckDescriptor(descriptor); !error.empty())
    {
        ReportValidationError(error);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(NextObjectId(), descriptor);
    Record("texture " + DescribeTexture(*texture));
    return texture;
}

std::shared_ptr<Texture> Device::NewTextureView(const std::shared_ptr<Texture>& texture, PixelFormat format, TextureType type,
                                                uint32_t levelStart, uint32_t levelCount, uint32_t sliceStart, uint32_t sliceCount)
{
    // A null texture gives null without a validation error, unlike the refusals below.
    if (!texture)
        return nullptr;
    const TextureDescriptor& parent = texture->Descriptor();
    const std::string name = "view of T" + std::to_string(texture->Id());
    // Reports the reason under the parent's name and returns a typed null, so each check can end
    // in a single return.
    const auto refuse = [&](const std::string& why) {
        ReportValidationError(name + ": " + why);
        return std::shared_ptr<Texture>();
    };
    if (!HasOptionalMethod(kMethodNewTextureView))
        return refuse("the device makes no texture views");
    if (!texture->HasImages() || parent.sampleCount != 1)
        return refuse("the texture has no levels of its own to view");
    // The sums are made in 64 bits. In 32 bits a start of 4294967295 plus a count of 2 would wrap
    // to 1 and pass as inside the texture.
    if (levelCount == 0 || uint64_t{levelStart} + levelCount > parent.mipmapLevelCount || sliceCount == 0 ||
        uint64_t{sliceStart} + sliceCount > SliceCount(parent))
        return refuse("levels " + std::to_string(levelStart) + "+" + std::to_string(levelCount) + " or slices " +
                      std::to_string(sliceStart) + "+" + std::to_string(sliceCount) + " are outside it");
    const FormatLayout from = LayoutOf(parent.pixelFormat);
    const FormatLayout to = LayoutOf(format);
    // Texel size and block size must both match, since the view reads the parent's bytes in its
    // own format.
    if (from.bytes != to.bytes || from.blockWidth != to.blockWidth || from.blockHeight != to.blockHeight)
        return refuse("pixel format " + std::to_string(format) + " does not share the texel layout of " + std::to_string(parent.pixelFormat));
    if (format != parent.pixelFormat && (parent.usage & kTextureUsagePixelFormatView) == 0)
        return refuse("another pixel format needs the pixel-format-view usage");
    // Starting from a copy keeps the parent's usage, storage mode and sample count; the lines
    // below replace what the view sees differently.
    TextureDescriptor view = parent;
    view.textureType = type;
    view.pixelFormat = format;
    // Sizes are those of the first level viewed: a 64x32 parent seen from level 2 gives 16x8. The
    // max stops a short side at 1 when the shift would reach 0.
    view.width = std::max(1u, parent.width >> levelStart);
    view.height = std::max(1u, parent.height >> levelStart);
    view.depth = type == kTextureType3D ? std::max(1u, parent.depth >> levelStart) : 1;
    view.mipmapLevelCount = levelCount;
    // Twelve slices make an array length of 12 for a 2D array and 2 for a cube array, at six faces
    // a cube. The division drops a remainder, so the test below also asks for a multiple of six;
    // otherwise eight slices would pass through here as one cube.
    view.arrayLength = type == kTextureType2DArray ? sliceCount : type == kTextureTypeCubeArray ? sliceCount / 6 : 1;
    // A 3D texture is seen only as itself; the other types take as many slices as they hold.
    const bool fits = (type == kTextureType3D) == (parent.textureType == kTextureType3D) && type != kTextureType2DMultisample &&
                      SliceCount(view) == sliceCount && (type != kTextureTypeCubeArray || sliceCount % 6 == 0);
    if (!fits)
        return refuse("type " + std::to_string(type) + " cannot see " + std::to_string(sliceCount) + " slices of type " +
                      std::to_string(parent.textureType));
    // The id is taken after every check, so a refused view uses up no number.
    auto made = std::make_shared<Texture>(NextObjectId(), view, *texture, levelStart, sliceStart);
    Record("texture " + DescribeTexture(*made) + " " + name + " levels " + std::to_string(levelStart) + "+" + std::to_string(levelCount) +
           " slices " + std::to_string(sliceStart) + "+" + std::to_string(sliceCount));
    return made;
}

std::shared_ptr<Texture> Device::NewTextureOverMemory(const TextureDescriptor& descriptor, std::shared_ptr<void> owner,
                                                      uint8_t* bytes, size_t bytesPerRow)
{
    // One branch handles both a bad descriptor and missing memory. An empty `error` means that
    // only the memory was missing; when both are wrong, the descriptor's reason is reported.
    if (std::string error = CheckDescriptor(descriptor); !error.empty() || !bytes)
    {
        ReportValidationError(error.empty() ? "texture over memory without memory" : error);
        return nullptr;
    }
    // The texture takes over the `owner` reference, which is why it is moved in.
    auto texture = std::make_shared<Texture>(NextObjectId(), descriptor, std::move(owner), bytes, bytesPerRow);
    Record("texture " + DescribeTexture(*texture) + " over memory");
    return texture;
}

std::shared_ptr<Texture> Device::NewUnloggedTexture(const TextureDescriptor& descriptor)
{
    if (std::string error = CheckDescriptor(descriptor); !error.empty())
    {
        ReportValidationError(error);
        return nullptr;
    }
    // The texture still takes an id, so the numbers in the log skip one here.
    return std::make_shared<Texture>(NextObjectId(), descriptor);
}

std::shared_ptr<SamplerState> Device::NewSamplerState(const SamplerDescriptor& d)
{
    auto sampler = std::make_shared<SamplerState>(NextObjectId(), d);
    Record("sampler S" + std::to_string(sampler->Id()) + " filter " + std::to_string(d.minFilter) + " " +
           std::to_string(d.magFilter) + " " + std::to_string(d.mipFilter) + " anisotropy " + std::to_string(d.maxAnisotropy) +
           " address " + std::to_string(d.sAddressMode) + " " + std::to_string(d.tAddressMode) + " " +
           std::to_string(d.rAddressMode) + " \"" + d.label + "\"");
    return sampler;
}

namespace
{
// Keeps a whole source text on one log line. Backslashes are doubled so that a backslash followed
// by n in the source still differs from a real newline. Quotes pass through unchanged.
std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out.push_back(c);
    }
    return out;
}
}

std::shared_ptr<Library> Device::NewLibraryWithSource(const std::string& source, const CompileOptions& options, CompileError* error)
{
    CompileError report;
    bool warned = false;
    // The id is taken before compiling, so a failed compile uses one up and is logged under it.
    const uint32_t id = NextObjectId();
    std::shared_ptr<Library> library = Library::Compile(id, source, options, &report, &warned);
    std::string line = "library L" + std::to_string(id) + " fast-math " + std::to_string(options.fastMathEnabled ? 1 : 0);
    if (library == nullptr)
        line += " failed \"" + report.localizedFailureReason + "\"";
    else
        for (const std::string& name : library->FunctionNames())
            line += " entry " + name;
    Record(line + " source \"" + Escaped(source) + "\"");
    // `error` is filled for warnings as well, so a caller must tell failure by the null result and
    // not by a filled error.
    if ((library == nullptr || warned) && error != nullptr)
        *error = report;
    return library;
}

std::shared_ptr<Function> Device::NewFunctionWithName(const Library& library, const std::string& name)
{
    // An id is used up even when the library has no such entry point, which shifts the numbers of
    // later objects.
    std::shared_ptr<Function> function = library.NewFunction(name, NextObjectId());
    Record((function != nullptr ? "function F" + std::to_string(function->Id()) : std::string("function nil")) + " " + name + " of L" +
           std::to_string(library.Id()));
    return function;
}

std::shared_ptr<RenderPipelineState> Device::NewRenderPipelineState(const RenderPipelineDescriptor& descriptor, CompileError* error)
{
    // The device's view of the sample count is passed in, as the check itself is given no device.
    // A refusal goes to the command log and to `error`, not to the validation errors.
    const std::string reason = CheckRenderPipelineDescriptor(descriptor, SupportsTextureSampleCount(descriptor.sampleCount));
    if (!reason.empty())
    {
        Record("pipeline nil failed \"" + reason + "\"");
        if (error != nullptr)
            *error = CompileError{true, "Invalid pipeline descriptor", reason};
        return nullptr;
    }
    auto pipeline = std::make_shared<RenderPipelineState>(NextObjectId(), descriptor);
    Record("pipeline P" + std::to_string(pipeline->Id()) + " " + DescribeRenderPipeline(descriptor));
    return pipeline;
}

std::shared_ptr<ComputePipelineState> Device::NewComputePipelineState(const ComputePipelineDescriptor& descriptor, CompileError* error)
{
    // As with render pipelines, a refusal is recorded in the command log and creates nothing, so
    // no id is taken.
    const std::string reason = CheckComputePipelineDescriptor(descriptor);
    if (!reason.empty())
    {
        Record("compute-pipeline nil failed \"" + reason + "\"");
        if (error != nullptr)
            *error = CompileError{true, "Invalid compute pipeline descriptor", reason};
        return nullptr;
    }
    // The thread limit comes from the device profile, so every compute pipeline of a device
    // reports the same one.
    auto pipeline = std::make_shared<ComputePipelineState>(NextObjectId(), descriptor, m_Profile.maxTotalThreadsPerThreadgroup);
    Record("compute-pipeline C" + std::to_string(pipeline->Id()) + " " + DescribeComputePipeline(descriptor));
    return pipeline;
}

std::shared_ptr<DepthStencilState> Device::NewDepthStencilState(const DepthStencilDescriptor& d)
{
    // Writes one face as its compare function, three operations and two masks. A default
    // StencilDescriptor gives "7 0 0 0 255 255", and a face without a stencil test gives "none".
    auto face = [](const std::optional<StencilDescriptor>& f) {
        if (!f)
            return std::string("none");
        return std::to_string(f->stencilCompareFunction) + " " + std::to_string(f->stencilFailureOperation) + " " +
               std::to_string(f->depthFailureOperation) + " " + std::to_string(f->depthStencilPassOperation) + " " +
               std::to_string(f->readMask) + " " + std::to_string(f->writeMask);
    };
    // Nothing is checked here, so any descriptor yields a state.
    auto state = std::make_shared<DepthStencilState>(NextObjectId(), d);
    Record("depth-stencil D" + std::to_string(state->Id()) + " compare " + std::to_string(d.depthCompareFunction) + " write " +
           std::to_string(d.depthWriteEnabled ? 1 : 0) + " front " + face(d.frontFaceStencil) + " back " + face(d.backFaceStencil) +
           " \"" + d.label + "\"");
    return state;
}
}
