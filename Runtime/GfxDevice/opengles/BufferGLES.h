#pragma once
// The engine-facing GPU buffer of the GLES device: keeps the description and the pooled GL
// buffer that currently holds the contents, swapping in a fresh one when the GPU still reads it.
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

// The compute side of a compute-kind buffer, kept by the device's compute slots.
struct GlesComputeBufferRecord
{
    // The barrier counter of the last shader write (0 = never).
    uint64_t writeStamp = 0;
    // The last counter binding: GL binding in the low half, byte offset of its slot in the high half.
    int32_t counterBinding = 0;
    // Its slot in the device's shared counter buffer; -1 when it has none.
    int32_t slot = -1;
    uint64_t counterWriteStamp = 0;
    // The texture-buffer view, made on first use.
    TextureID viewTexture = 0;
};

class BufferGLES : public GfxBuffer
{
public:
    explicit BufferGLES(const GfxBufferDesc& desc);
    ~BufferGLES() override;

    void Initialize(const void* data);
    // The slot's buffer when it fits and is idle; otherwise the old one goes back to the pool
    // and a fresh one is acquired.
    DataBufferGLES* GetDataBuffer(DataBufferGLES*& slot, uint64_t size, uint32_t usage);
    DataBufferGLES* GetDataBuffer(uint64_t size) { return GetDataBuffer(m_DataBuffer, size, m_Usage); }

    DataBufferGLES* GetData() const { return m_DataBuffer; }
    DataBufferGLES* GetCounter() const { return m_CounterBuffer; }
    uint32_t GetUsage() const { return m_Usage; }
    bool IsComputeKind() const { return (GetDesc().target & kGfxBufferTargetComputeMask) != 0; }
    bool CanHoldIndirectArguments() const { return (GetDesc().target & kGfxBufferTargetIndirectArguments) != 0; }
    // Present for compute kinds once initialised.
    GlesComputeBufferRecord* GetCompute() const { return m_Compute.get(); }

    // CPU staging used by the device's buffer-write slots.
    std::vector<uint8_t> staging;
    bool stagingMapped = false;
    uint64_t stagingOffset = 0;
    uint64_t stagingLength = 0;

    // The device's buffer-write slots. Begin returns null, with an error, for a range outside the
    // buffer, and null for a mode that cannot be mapped; size 0 means up to the end.
    void* BeginWrite(uint64_t offset, uint64_t size);
    // Returns the bytes uploaded, clamped to the range Begin handed out.
    uint64_t EndWrite(uint64_t bytesWritten);

    // The pool usage a description asks for.
    static uint32_t ChooseUsage(const GfxBufferDesc& desc);

private:
    DataBufferGLES* m_DataBuffer = nullptr;
    DataBufferGLES* m_CounterBuffer = nullptr;
    std::unique_ptr<GlesComputeBufferRecord> m_Compute;
    uint32_t m_Usage;
};
