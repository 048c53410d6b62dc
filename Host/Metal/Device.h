#pragma once
// The Metal device of the host: it makes command queues and textures, checks what it is asked
// for, and writes each operation as one line of its command log, so callers can be held to an
// exact sequence. Committed command buffers run in order on the device's GPU timeline thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Metal/MetalTypes.h"
#include "Host/Metal/Timeline.h"

namespace host::metal
{
class CommandQueue;
class Texture;

struct DeviceProfile
{
    std::string name = "Host Metal Device";
    std::vector<uint32_t> textureSampleCounts{1, 2, 4};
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

    std::shared_ptr<CommandQueue> NewCommandQueue();
    // Null, with a validation error, for a descriptor the device cannot make.
    std::shared_ptr<Texture> NewTexture(const TextureDescriptor& descriptor);
    // A 2D texture over memory someone else owns (kept alive by `owner`).
    std::shared_ptr<Texture> NewTextureOverMemory(const TextureDescriptor& descriptor, std::shared_ptr<void> owner,
                                                  uint8_t* bytes, size_t bytesPerRow);
    // A texture that is not written to the log (the layer's drawables).
    std::shared_ptr<Texture> NewUnloggedTexture(const TextureDescriptor& descriptor);

    std::vector<std::string> CommandLog() const;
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
    explicit Device(DeviceProfile profile) : m_Profile(std::move(profile)) {}
    std::string CheckDescriptor(const TextureDescriptor& descriptor) const;

    DeviceProfile m_Profile;
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Log;
    std::vector<std::string> m_ValidationErrors;
    uint32_t m_NextId = 1;
    GpuTimeline m_Timeline;
};

// "T3 2D 80 64x32 samples 1 usage 5 storage 2": how textures appear in the log.
std::string DescribeTexture(const Texture& texture);
}
