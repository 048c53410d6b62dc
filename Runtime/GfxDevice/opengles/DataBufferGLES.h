#pragma once
// One GL buffer object with the frames it was written and used in, so the pool can tell when
// the GPU may still read it. Owners never overwrite a busy buffer: they release it and take
// another (orphaning).
#include <cstdint>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

class GlesApi;
class GlesBufferPool;

// What the buffer holds; picks the GL usage hint and the target it is written through.
enum DataBufferUsage : uint32_t
{
    kDataBufferVertexStatic = 0,
    kDataBufferVertexDynamic = 1,
    kDataBufferVertexStream = 2,
    kDataBufferVertexStreamOut = 3,
    kDataBufferIndexStatic = 4,
    kDataBufferIndexDynamic = 5,
    kDataBufferIndexStream = 6,
    kDataBufferOther = 7,
    kDataBufferConstant = 8,
    kDataBufferCompute = 9,
    kDataBufferOtherDynamic = 10,
    kDataBufferUsageCount = 11,
};

class DataBufferGLES
{
public:
    // Prints the console error for a usage above 10 and falls back to GL_DYNAMIC_DRAW. With
    // `clear` the storage is specified now and zero-filled.
    DataBufferGLES(GlesBufferPool& pool, uint64_t capacity, uint32_t usage, bool clear);
    // Deletes the GL buffer unless the pool dropped its name after a lost context.
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void EnsureStorage(uint64_t size);
    // Specifies fresh storage of the current capacity, dropping the old contents.
    void Reallocate() { StoreData(m_Capacity, nullptr); }
    // False, with an error, when the range does not fit the buffer.
    bool Upload(uint64_t offset, uint64_t size, const void* data);
    void* Map(uint64_t offset, uint64_t length, GLbitfield access);
    void FlushMapped(uint64_t offset, uint64_t length);
    void Unmap();
    bool CopyFrom(const DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size);
    void MarkUsed();
    void MarkWritten();
    // Back to the pool; the pointer must not be used afterwards.
    void Release();

    bool IsInFlight() const;
    GLuint GetName() const { return m_Name; }
    uint64_t GetCapacity() const { return m_Capacity; }
    uint32_t GetUsage() const { return m_Usage; }
    GLenum GetGLUsage() const { return m_GLUsage; }
    bool HasStorage() const { return m_HasStorage; }
    uint32_t GetLastUseFrame() const { return m_LastUseFrame; }
    uint32_t GetLastWriteFrame() const { return m_LastWriteFrame; }

    // After a lost context the GL object is gone; forget it without a GL call.
    void ForgetName() { m_Name = 0; }
    // The bind-target index writes go through, for usages 0 to 10; -1 otherwise.
    static int WriteTarget(uint32_t usage);

private:
    void StoreData(uint64_t size, const void* data);
    GlesApi* Api() const;

    GlesBufferPool& m_Pool;
    GLuint m_Name = 0;
    uint64_t m_Capacity;
    uint32_t m_Usage;
    GLenum m_GLUsage;
    bool m_HasStorage = false;
    bool m_MappedReadOnly = false;
    uint32_t m_AllocationFrame = 0;
    uint32_t m_LastWriteFrame = 0;
    uint32_t m_LastUseFrame = 0;
};
