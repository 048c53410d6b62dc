#pragma once
// The Metal device's textures: one entry per live texture id (found through the TextureIdMap),
// the uploads that make and fill them, the sampler settings each texture keeps, the sampler
// states made from those settings (cached for the device's life), and the textures and samplers
// bound to each shader stage, sent to the encoder as the slot ranges that changed.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace host::metal
{
class CommandEncoder;
class Device;
class SamplerState;
class Texture;
}
struct GfxSamplerDesc;
struct TextureUploadDesc;

// Filter, wrap U, V, W, anisotropy, flags (bit 0: the texture has mips).
using MetalSamplerKey = std::array<uint8_t, 6>;

struct TextureEntryMetal
{
    static constexpr uint8_t kNativePointerHandedOut = 1;

    std::shared_ptr<host::metal::Texture> texture;
    std::shared_ptr<host::metal::Texture> resolveTexture;
    MetalSamplerKey samplerKey{};
    uint8_t flags = 0;
};

// First slot ever bound, first changed, last ever bound, last changed; empty is (-1, -1, 0, 0).
struct BindingRange
{
    int32_t firstEver = -1;
    int32_t firstChanged = -1;
    int32_t lastEver = 0;
    int32_t lastChanged = 0;
    void Mark(int32_t slot);
};

class TexturesMetal
{
public:
    static constexpr int kStageCount = 3;
    static constexpr int kTextureSlots = 64;
    static constexpr int kSamplerSlots = 32;

    explicit TexturesMetal(std::shared_ptr<host::metal::Device> device);
    ~TexturesMetal();
    TexturesMetal(const TexturesMetal&) = delete;
    TexturesMetal& operator=(const TexturesMetal&) = delete;

    // Creates the id's texture (of the upload's dimension) and fills every level of every slice;
    // false (and the id loses its texture) when the data is short or the texture cannot be made.
    bool UploadTexture(TextureID id, const TextureUploadDesc& upload);
    bool UploadTextureSubData(TextureID id, const void* data, uint64_t dataSize, uint32_t mipLevel, int32_t x, int32_t y,
                              uint32_t width, uint32_t height, int32_t textureFormat);
    void DeleteTexture(TextureID id);
    void SetTextureEntryTexture(TextureID id, std::shared_ptr<host::metal::Texture> texture);
    // The single-sample texture a multisampled surface behind the id resolves into.
    void SetTextureEntryResolveTexture(TextureID id, std::shared_ptr<host::metal::Texture> texture);
    static TextureEntryMetal* FindEntry(TextureID id);

    // The texture a plug-in may use from now on; later uploads of the same shape reach it after
    // the next pass (CopyToNativeTextures), uploads of another shape no longer do.
    host::metal::Texture* GetNativeTexturePointer(TextureID id);
    bool HasPendingNativeCopies() const { return !m_PendingNativeCopies.empty(); }
    void CopyToNativeTextures(host::metal::CommandEncoder& blit);

    void SetTextureParams(TextureID id, const GfxSamplerDesc& settings);
    const std::shared_ptr<host::metal::SamplerState>& GetSamplerState(const MetalSamplerKey& key);
    size_t SamplerCacheSize() const { return m_Samplers.size(); }
    void ClearSamplerCache() { m_Samplers.clear(); }
    TextureEntryMetal& GetDefaultTextureEntry();

    // False only for id 0 without an entry (nothing changes). A negative slot skips its half. A
    // view level of 0 or more binds a view of that level of a texture shaders may write.
    bool SetTexture(int stage, int textureSlot, int samplerSlot, TextureID id, int viewMip = -1);
    // Sends the stage's changed (or, with `whole`, ever-bound) slots through the encoder's
    // methods of `kind` (0 compute, 1 vertex, 2 fragment).
    void ApplyBindings(int stage, int kind, host::metal::CommandEncoder& encoder, bool whole);
    void ApplyAllRenderBindings(host::metal::CommandEncoder& encoder);
    void ResetBindings(int firstStage, int lastStage);
    const std::shared_ptr<host::metal::Texture>& BoundTexture(int stage, int slot) const { return m_Textures[stage][slot]; }
    const std::shared_ptr<host::metal::SamplerState>& BoundSampler(int stage, int slot) const { return m_SamplerStates[stage][slot]; }
    // Samplers bound one slot at a time (the vendor's drivers need it).
    void SetSamplersOneByOne(bool oneByOne) { m_SamplersOneByOne = oneByOne; }

private:
    struct KeyLess
    {
        bool operator()(const MetalSamplerKey& a, const MetalSamplerKey& b) const;
    };

    std::shared_ptr<host::metal::Device> m_Device;
    std::map<MetalSamplerKey, std::shared_ptr<host::metal::SamplerState>, KeyLess> m_Samplers;
    std::array<std::array<std::shared_ptr<host::metal::Texture>, kTextureSlots>, kStageCount> m_Textures;
    std::array<BindingRange, kStageCount> m_TextureRanges;
    std::array<std::array<std::shared_ptr<host::metal::SamplerState>, kSamplerSlots>, kStageCount> m_SamplerStates;
    std::array<std::array<MetalSamplerKey, kSamplerSlots>, kStageCount> m_SamplerKeys{};
    std::array<BindingRange, kStageCount> m_SamplerRanges;
    TextureEntryMetal m_DefaultEntry;
    // Only the device thread reads these, so a plain map does.
    std::unordered_map<TextureID, std::shared_ptr<host::metal::Texture>> m_NativeTextures;
    std::vector<std::pair<std::shared_ptr<host::metal::Texture>, TextureID>> m_PendingNativeCopies;
    bool m_SamplersOneByOne = false;
};
