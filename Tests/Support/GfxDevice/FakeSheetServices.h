#pragma once
// Property-sheet services over a fake sheet, for code that reads sheets only through the device
// layer's services (patch evaluation, parameter packing): named values in one value buffer,
// textures and buffers. The device layer sees a sheet only as an opaque pointer; this fake's
// sheet pointer is the fake itself.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"

namespace orvan::test
{
class FakeSheet final : public PropertySheetServices
{
public:
    void SetValues(int kind, int32_t name, const void* data, uint32_t elements)
    {
        static const uint32_t kBytes[3] = {4, 16, 64};
        const uint32_t offset = static_cast<uint32_t>(m_Values.size()) * 4;
        m_Values.resize(m_Values.size() + elements * kBytes[kind] / 4);
        std::memcpy(m_Values.data() + offset / 4, data, elements * kBytes[kind]);
        m_Properties[kind].push_back({name, offset, elements});
    }
    void SetTexture(int32_t name, uint32_t texture)
    {
        m_Properties[kSheetKindTexture].push_back({name, 0, 1});
        m_Textures.push_back({texture, 2, false});
    }
    void SetBuffer(int32_t name, uint32_t handle)
    {
        m_Properties[kSheetKindBuffer].push_back({name, 0, 1});
        m_Buffers.push_back(handle);
    }
    // The byte offset of a value property (for patches with a fixed place).
    uint32_t OffsetOf(int kind, int32_t name) const { return m_Properties[kind][FindProperty(*Sheet(), name, kind)].valueOffset; }
    const ShaderPropertySheet* Sheet() const { return reinterpret_cast<const ShaderPropertySheet*>(this); }

    // Each call reads the fake behind its sheet argument, so any fake serves every fake sheet.
    int FindProperty(const ShaderPropertySheet& sheet, int32_t name, int kind) const override
    {
        const FakeSheet& of = Of(sheet);
        for (size_t i = 0; i < of.m_Properties[kind].size(); ++i)
        {
            if (of.m_Properties[kind][i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    int PropertyCount(const ShaderPropertySheet& sheet, int kind) const override { return static_cast<int>(Of(sheet).m_Properties[kind].size()); }
    SheetProperty PropertyAt(const ShaderPropertySheet& sheet, int kind, int index) const override { return Of(sheet).m_Properties[kind][index]; }
    const float* ValueFloats(const ShaderPropertySheet& sheet, uint32_t valueOffset) const override { return Of(sheet).m_Values.data() + valueOffset / 4; }
    SheetTexture TextureAt(const ShaderPropertySheet& sheet, int index) const override { return Of(sheet).m_Textures[index]; }
    uint32_t BufferAt(const ShaderPropertySheet& sheet, int index) const override { return Of(sheet).m_Buffers[index]; }
    // References are only counted (on the fake behind the sheet); a sheet read from a flattened
    // block is deleted with its last reference.
    void Retain(const ShaderPropertySheet& sheet) override { ++Of(sheet).m_References; }
    void Release(const ShaderPropertySheet& sheet) override
    {
        FakeSheet& of = Of(sheet);
        if (--of.m_References == 0 && of.m_Owned)
            delete &of;
    }
    // Flattened: per kind the property count and (name, offset, length) triples, the value floats,
    // the textures as (id, dimension) pairs and the buffers.
    size_t FlattenedSize(const ShaderPropertySheet& sheet) const override { return Of(sheet).Flat().size() * 4; }
    void Flatten(const ShaderPropertySheet& sheet, void* destination) const override
    {
        const std::vector<uint32_t> words = Of(sheet).Flat();
        std::memcpy(destination, words.data(), words.size() * 4);
    }
    ShaderPropertySheet* CreateSheetFromFlattened(const void* block, size_t size) override
    {
        const uint32_t* words = static_cast<const uint32_t*>(block);
        const size_t count = size / 4;
        size_t at = 0;
        auto next = [&]() { return at < count ? words[at++] : 0u; };
        FakeSheet* made = new FakeSheet;
        for (auto& list : made->m_Properties)
        {
            for (uint32_t n = next(), i = 0; i < n; ++i)
                list.push_back({static_cast<int32_t>(next()), next(), next()});
        }
        for (uint32_t n = next(), i = 0; i < n; ++i)
        {
            const uint32_t bits = next();
            float value;
            std::memcpy(&value, &bits, 4);
            made->m_Values.push_back(value);
        }
        for (uint32_t n = next(), i = 0; i < n; ++i)
            made->m_Textures.push_back({next(), static_cast<int32_t>(next()), false});
        for (uint32_t n = next(), i = 0; i < n; ++i)
            made->m_Buffers.push_back(next());
        made->m_References = 1;
        made->m_Owned = true;
        return const_cast<ShaderPropertySheet*>(made->Sheet());
    }
    int References() const { return m_References; }
    ShaderPropertySheet* CreateSheet() override { return nullptr; }
    void SetFloat(ShaderPropertySheet&, int32_t, float) override {}
    void CopyProperty(ShaderPropertySheet&, const ShaderPropertySheet&, int, int) override {}

private:
    static FakeSheet& Of(const ShaderPropertySheet& sheet) { return const_cast<FakeSheet&>(reinterpret_cast<const FakeSheet&>(sheet)); }

    std::vector<uint32_t> Flat() const
    {
        std::vector<uint32_t> words;
        for (const auto& list : m_Properties)
        {
            words.push_back(static_cast<uint32_t>(list.size()));
            for (const SheetProperty& p : list)
                words.insert(words.end(), {static_cast<uint32_t>(p.name), p.valueOffset, p.arrayLength});
        }
        words.push_back(static_cast<uint32_t>(m_Values.size()));
        for (float value : m_Values)
        {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            words.push_back(bits);
        }
        words.push_back(static_cast<uint32_t>(m_Textures.size()));
        for (const SheetTexture& t : m_Textures)
            words.insert(words.end(), {t.textureID, static_cast<uint32_t>(t.dimension)});
        words.push_back(static_cast<uint32_t>(m_Buffers.size()));
        words.insert(words.end(), m_Buffers.begin(), m_Buffers.end());
        return words;
    }

    // Taken on the client's thread and dropped on the worker's, in that order.
    int m_References = 0;
    bool m_Owned = false;

    std::vector<SheetProperty> m_Properties[kSheetKindCount];
    std::vector<float> m_Values;
    std::vector<SheetTexture> m_Textures;
    std::vector<uint32_t> m_Buffers;
};

// Installs a fake sheet as the device layer's sheet services for one test.
struct ScopedSheetServices
{
    explicit ScopedSheetServices(PropertySheetServices* services) : previous(GetGfxDeviceServices().propertySheets)
    {
        GetGfxDeviceServices().propertySheets = services;
    }
    ~ScopedSheetServices() { GetGfxDeviceServices().propertySheets = previous; }
    PropertySheetServices* previous;
};

}
