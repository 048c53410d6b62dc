/*
 * Wraps one GL buffer whose storage can be created late: the constructor only records size and
 * usage unless asked to clear, and the first EnsureStorage, Upload, Map or CopyFrom specifies it
 * through StoreData. Writes go through the target that WriteTarget derives from the usage and the
 * caps. Writes and uses are stamped with the pool's current frame, and IsInFlight compares the use
 * stamp with the completed frame, which tells owners when to take another buffer.
 */
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Indexed by DataBufferUsage, as is kWriteKinds below, so both must follow the enum's order: entry
// 3, stream-out, is GL_STATIC_COPY here and kWriteCopy there.
const GLenum kGLUsages[kDataBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
};
enum WriteKind { kWriteCopy, kWriteArray, kWriteElement };
const WriteKind kWriteKinds[kDataBufferUsageCount] = {
    kWriteArray, kWriteArray, kWriteArray, kWriteCopy, kWriteElement, kWriteElement,
    kWriteElement, kWriteCopy, kWriteCopy, kWriteCopy, kWriteCopy,
};
}

int DataBufferGLES::WriteTarget(uint32_t usage)
{
    if (usage >= kDataBufferUsageCount)
        return -1;
    const GlesApi* api = GetCurrentGlesApi();
    const GraphicsCapsGLES& gles = (api != nullptr ? api->Caps() : GetGraphicsCaps()).gles;
    const int copy = gles.hasCopyBuffer ? kGlesBufferCopyWrite : kGlesBufferArray;
    switch (kWriteKinds[usage])
    {
        case kWriteArray: return gles.isMaliCopy ? kGlesBufferArray : copy;
        // Binding the element-array target changes the bound vertex array; the copy-write target
        // leaves it alone. Usage 5 takes copy-write when hasCopyBuffer is set and isMaliCopy is
        // not, and the element-array target otherwise.
        case kWriteElement: return gles.isMaliCopy || !gles.hasCopyBuffer ? kGlesBufferElementArray : kGlesBufferCopyWrite;
        case kWriteCopy: break;
    }
    return copy;
}

DataBufferGLES::DataBufferGLES(GlesBufferPool& pool, uint64_t capacity, uint32_t usage, bool clear)
    : m_Pool(pool)
    , m_Capacity(capacity)
    , m_Usage(usage)
    , m_GLUsage(GL_DYNAMIC_DRAW)
{
    if (usage < kDataBufferUsageCount)
        m_GLUsage = kGLUsages[usage];
    else
        printf_console("ERROR: Invalid DataBufferGLES usage: %d\n", static_cast<int>(usage));
    m_AllocationFrame = pool.GetCurrentFrame();
    if (clear)
    {
        StoreData(capacity, nullptr);
        if (GlesApi* api = Api())
            api->ClearBufferRange(m_Name, WriteTarget(m_Usage), 0, static_cast<GLsizeiptr>(capacity));
    }
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Name != 0)
        if (GlesApi* api = Api())
            api->DeleteBuffer(m_Name);
}

GlesApi* DataBufferGLES::Api() const { return GetCurrentGlesApi(); }

// Makes the capacity exactly size and replaces the old contents. Later calls keep the GL name, so
// bindings by name stay valid. Without a current api nothing changes, m_HasStorage included.
void DataBufferGLES::StoreData(uint64_t size, const void* data)
{
    GlesApi* api = Api();
    if (api == nullptr)
        return;
    if (m_Name == 0)
        m_Name = api->CreateBuffer(WriteTarget(m_Usage), static_cast<GLsizeiptr>(size), data, m_GLUsage);
    else
        api->BufferData(m_Name, WriteTarget(m_Usage), static_cast<GLsizeiptr>(size), data, m_GLUsage);
    m_Capacity = size;
    m_AllocationFrame = m_Pool.GetCurrentFrame();
    m_HasStorage = true;
}

void DataBufferGLES::EnsureStorage(uint64_t size)
{
    // Growing discards the contents: asking for 300 bytes of a 256-byte buffer leaves 300
    // undefined ones, while asking for 200 changes nothing once storage exists.
    if (!m_HasStorage || m_Capacity < size)
        StoreData(size, nullptr);
}

// The range is tested by subtraction so that large values cannot wrap: with capacity 256 and
// offset 200, a size of 100 exceeds the 56 bytes left and is refused.
bool DataBufferGLES::Upload(uint64_t offset, uint64_t size, const void* data)
{
    // A write past the end would corrupt GL's storage or be refused by the driver half-done.
    if (offset > m_Capacity || size > m_Capacity - offset)
    {
        ErrorString(FormatString("DataBufferGLES: upload of %llu bytes at offset %llu does not fit a %llu-byte buffer",
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset),
            static_cast<unsigned long long>(m_Capacity)).c_str());
        return false;
    }
    if (!m_HasStorage)
    {
        // A first write of the whole buffer passes its data with the allocation, which saves a
        // separate copy call.
        if (offset == 0 && size == m_Capacity)
        {
            StoreData(size, data);
            m_LastWriteFrame = m_Pool.GetCurrentFrame();
            return true;
        }
        StoreData(m_Capacity, nullptr);
    }
    if (data != nullptr)
        if (GlesApi* api = Api())
            api->BufferSubData(m_Name, WriteTarget(m_Usage), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
    m_LastWriteFrame = m_Pool.GetCurrentFrame();
    return true;
}

void* DataBufferGLES::Map(uint64_t offset, uint64_t length, GLbitfield access)
{
    if (!m_HasStorage)
        StoreData(m_Capacity, nullptr);
    GlesApi* api = Api();
    if (api == nullptr)
        return nullptr;
    // Remembered for Unmap, which stamps a write unless the mapping was read-only.
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return api->MapBufferRange(m_Name, WriteTarget(m_Usage), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length), access);
}

void DataBufferGLES::FlushMapped(uint64_t offset, uint64_t length)
{
    GlesApi* api = Api();
    if (api != nullptr && api->Caps().gles.hasMapBufferRange)
        api->FlushMappedBufferRange(m_Name, WriteTarget(m_Usage), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length));
}

void DataBufferGLES::Unmap()
{
    if (GlesApi* api = Api())
        api->UnmapBuffer(m_Name, WriteTarget(m_Usage));
    if (!m_MappedReadOnly)
        m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

bool DataBufferGLES::CopyFrom(const DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size)
{
    if (sourceOffset > source.m_Capacity || size > source.m_Capacity - sourceOffset || destinationOffset > m_Capacity
        || size > m_Capacity - destinationOffset)
    {
        ErrorString("DataBufferGLES: buffer copy range does not fit the buffers");
        return false;
    }
    // Only the destination is given storage here; the source must already have its own.
    if (!m_HasStorage)
        StoreData(m_Capacity, nullptr);
    if (GlesApi* api = Api())
        api->CopyBufferData(source.m_Name, m_Name, static_cast<GLintptr>(sourceOffset), static_cast<GLintptr>(destinationOffset),
            static_cast<GLsizeiptr>(size));
    m_LastWriteFrame = m_Pool.GetCurrentFrame();
    return true;
}

// This stamp alone feeds IsInFlight; uploads and MarkWritten do not make a buffer busy.
void DataBufferGLES::MarkUsed() { m_LastUseFrame = m_Pool.GetCurrentFrame(); }
void DataBufferGLES::MarkWritten() { m_LastWriteFrame = m_Pool.GetCurrentFrame(); }
void DataBufferGLES::Release() { m_Pool.Release(this); }

bool DataBufferGLES::IsInFlight() const
{
    // Used in frame 12 with frame 10 completed, the buffer is busy; once frame 12 completes it is
    // idle. A use stamp ahead of the current frame does not count as busy.
    return m_LastUseFrame <= m_Pool.GetCurrentFrame() && m_Pool.GetCompletedFrame() < m_LastUseFrame;
}
