#pragma once
// Buffers, heaps and fences of the Metal layer. A buffer owns CPU memory that `Contents` exposes
// for real; a heap hands out buffers from a fixed budget and takes the space back once a buffer is
// made aliasable or released. Fences only carry an id: the layer runs encoders in order anyway.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host::metal
{
class Device;
class Heap;

// Resource options as the engine passes them: the low four bits pick the CPU cache mode, the next
// four the storage mode.
enum ResourceOptions : uint32_t
{
    kResourceOptionsDefault = 0,
    kResourceCPUCacheModeWriteCombined = 1,
    kResourceStorageModePrivate = 32,
};

enum PurgeableState : uint32_t
{
    kPurgeableStateKeepCurrent = 1,
    kPurgeableStateNonVolatile = 2,
    kPurgeableStateVolatile = 3,
    kPurgeableStateEmpty = 4,
};

class Buffer
{
public:
    Buffer(uint32_t id, size_t length, uint32_t options, std::shared_ptr<Heap> heap);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    uint32_t Id() const { return m_Id; }
    size_t Length() const { return m_Length; }
    uint32_t Options() const { return m_Options; }
    // CPU memory of the buffer, aligned to 64 bytes. Private buffers have it too: the GPU of this
    // layer is the CPU, only the engine must not write them.
    void* Contents() { return m_Memory.empty() ? nullptr : m_Memory.data(); }
    std::string Label() const;
    void SetLabel(std::string label);
    // The heap the buffer came from, or null.
    const std::shared_ptr<Heap>& GetHeap() const { return m_Heap; }
    // Gives the buffer's heap space back; the buffer must not be used afterwards.
    void MakeAliasable();
    bool IsAliasable() const { return m_Aliasable.load(std::memory_order_acquire); }

private:
    // 64-byte aligned storage (std::vector of an aligned block type).
    struct alignas(64) Block
    {
        uint8_t bytes[64];
    };
    struct Storage
    {
        std::vector<Block> blocks;
        bool empty() const { return blocks.empty(); }
        void* data() { return blocks.data(); }
    };

    uint32_t m_Id;
    size_t m_Length;
    uint32_t m_Options;
    std::shared_ptr<Heap> m_Heap;
    Storage m_Memory;
    mutable std::mutex m_Mutex;
    std::string m_Label;
    std::atomic<bool> m_Aliasable{false};
};

struct HeapDescriptor
{
    uint32_t storageMode = 2;
    size_t size = 0;
};

struct SizeAndAlign
{
    size_t size = 0;
    size_t align = 0;
};

class Heap : public std::enable_shared_from_this<Heap>
{
public:
    static constexpr size_t kAlignment = 256;

    Heap(std::weak_ptr<Device> device, uint32_t id, const HeapDescriptor& descriptor);

    uint32_t Id() const { return m_Id; }
    size_t Size() const { return m_Descriptor.size; }
    size_t UsedSize() const;
    uint32_t GetPurgeableState() const { return m_PurgeableState.load(); }
    // Returns the previous state; kPurgeableStateKeepCurrent only asks.
    uint32_t SetPurgeableState(uint32_t state);
    std::string Label() const;
    void SetLabel(std::string label);
    // Null when the heap has no room left for the buffer.
    std::shared_ptr<Buffer> NewBuffer(size_t length, uint32_t options);

private:
    friend class Buffer;
    void GiveBack(size_t length);

    std::weak_ptr<Device> m_Device;
    uint32_t m_Id;
    HeapDescriptor m_Descriptor;
    mutable std::mutex m_Mutex;
    size_t m_Used = 0;
    std::string m_Label;
    std::atomic<uint32_t> m_PurgeableState{kPurgeableStateNonVolatile};
};

class Fence
{
public:
    explicit Fence(uint32_t id) : m_Id(id) {}
    uint32_t Id() const { return m_Id; }

private:
    uint32_t m_Id;
};

// Space a heap reserves for a buffer of `length` bytes.
SizeAndAlign HeapSizeAndAlign(size_t length);
}
