/*
 * Holds the filter, mip and addressing choices of a sampler together with its id. A state takes
 * its descriptor at construction and offers only read access afterwards, so what is logged is what
 * it was made with.
 */
#pragma once
// Sampler states of the Metal layer: the descriptor they were made from, kept for the log and
// for tests (the layer does not sample).
#include <cstdint>
#include <string>

namespace host::metal
{
enum SamplerMinMagFilter : uint32_t
{
    kSamplerMinMagFilterNearest = 0,
    kSamplerMinMagFilterLinear = 1,
};

enum SamplerMipFilter : uint32_t
{
    kSamplerMipFilterNotMipmapped = 0,
    kSamplerMipFilterNearest = 1,
    kSamplerMipFilterLinear = 2,
};

enum SamplerAddressMode : uint32_t
{
    kSamplerAddressModeClampToEdge = 0,
    kSamplerAddressModeMirrorClampToEdge = 1,
    kSamplerAddressModeRepeat = 2,
    kSamplerAddressModeMirrorRepeat = 3,
};

// A default descriptor means nearest filtering, no mipmaps, no extra anisotropy and clamping on
// all three axes.
struct SamplerDescriptor
{
    SamplerMinMagFilter minFilter = kSamplerMinMagFilterNearest;
    SamplerMinMagFilter magFilter = kSamplerMinMagFilterNearest;
    SamplerMipFilter mipFilter = kSamplerMipFilterNotMipmapped;
    uint32_t maxAnisotropy = 1;
    SamplerAddressMode sAddressMode = kSamplerAddressModeClampToEdge;
    SamplerAddressMode tAddressMode = kSamplerAddressModeClampToEdge;
    SamplerAddressMode rAddressMode = kSamplerAddressModeClampToEdge;
    std::string label;
    // The label takes part in the comparison: two descriptors with equal filtering but different
    // labels are not equal.
    bool operator==(const SamplerDescriptor&) const = default;
};

class SamplerState
{
public:
    SamplerState(uint32_t id, SamplerDescriptor descriptor) : m_Id(id), m_Descriptor(std::move(descriptor)) {}
    uint32_t Id() const { return m_Id; }
    // A reference into this object, valid only while the state lives.
    const SamplerDescriptor& Descriptor() const { return m_Descriptor; }
    const std::string& Label() const { return m_Descriptor.label; }

private:
    uint32_t m_Id;
    SamplerDescriptor m_Descriptor;
};
}
