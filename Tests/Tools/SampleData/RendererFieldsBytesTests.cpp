#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleRendererFields.h"

namespace
{
class RendererBytes
{
public:
    void I32(int32_t v) { Put(&v, 4); }
    void I64(int64_t v) { Put(&v, 8); }
    void F32(float v) { Put(&v, 4); }
    void U16(uint16_t v) { Put(&v, 2); }
    void U8(uint8_t v) { Put(&v, 1); }
    void Reference(int32_t id)
    {
        I32(id);
        I64(0);
    }
    std::vector<uint8_t> bytes;

private:
    void Put(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// The sample sprite's renderer fields, worked out by hand from the stored layout.
std::vector<uint8_t> HandComputedRendererBytes(int32_t material)
{
    RendererBytes f;
    f.Reference(0); // m_GameObject: detached
    // m_Enabled, cast shadows, receive shadows, dynamic occludee, motion vectors, light probes,
    // reflection probes, then one byte of alignment.
    for (uint8_t v : {1, 0, 0, 1, 1, 0, 0, 0})
        f.U8(v);
    f.I32(1); // m_RenderingLayerMask
    f.I32(0); // m_RendererPriority
    f.U16(0xFFFF);
    f.U16(0xFFFF);
    for (float v : {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f})
        f.F32(v);
    f.I32(1); // one material
    f.Reference(material);
    f.U16(0); // m_StaticBatchInfo
    f.U16(0);
    f.Reference(0); // m_StaticBatchRoot
    f.Reference(0); // m_ProbeAnchor
    f.Reference(0); // m_LightProbeVolumeOverride
    f.I32(0);       // m_SortingLayerID
    f.U16(0);       // m_SortingLayer
    f.U16(0);       // m_SortingOrder
    return f.bytes;
}
}

TEST(SampleRendererFields, WriterMatchesTheHandComputedBytes)
{
    orvan::sample::EnsureSampleDataEngineStarted();
    TestRenderer* renderer = CreateObject<TestRenderer>();
    ASSERT_NE(renderer, nullptr);
    FillSampleSpriteRendererFields(*renderer, 9);
    const std::vector<uint8_t> written = WriteRendererBytes(*renderer, 0);
    ASSERT_EQ(written.size(), 128u);
    EXPECT_EQ(written, HandComputedRendererBytes(9));
    DeleteObject(renderer);
}
