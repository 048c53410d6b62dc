/*
 * Keeps scripted properties in three maps and answers the writers' lookups from them. A test fills
 * the maps through the setters first; a later set under the same key replaces the earlier one.
 * Lookups that miss return null, false or -1 and leave the output arguments alone.
 */
#pragma once
// A property sheet for the program-parameter writers: floats, vectors, matrices (as arrays of
// 4, 16 or 64 bytes per element), textures and buffers by property name.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/ProgramParameters.h"

namespace orvan::test
{
class FakeProgramPropertySource : public ProgramPropertySource
{
public:
    struct Texture
    {
        TextureID id;
        int32_t dimension;
        bool multisampled;
        int32_t defaultName;
    };

    // The kind is part of the key, so one name can hold a float and a matrix side by side, and a
    // lookup must ask for the kind it was stored under.
    void SetValues(int32_t name, ProgramValueKind kind, std::vector<float> floats) { m_Values[{name, kind}] = std::move(floats); }
    void SetTexture(int32_t name, TextureID id, int32_t dimension, bool multisampled = false, int32_t defaultName = -1)
    {
        m_Textures[name] = {id, dimension, multisampled, defaultName};
    }
    void SetBuffer(int32_t name, uint64_t handle) { m_Buffers[name] = handle; }

    // The pointer leads into the stored vector, so it stays valid until the same name and kind are
    // set again.
    const void* FindValues(int32_t name, ProgramValueKind kind, int32_t* outCount) const override
    {
        auto it = m_Values.find({name, kind});
        if (it == m_Values.end())
            return nullptr;
        // Indexed by kind, so its order must follow ProgramValueKind. 32 floats stored as matrices
        // give 32 / 16 = 2 elements, and a remainder is not counted.
        static const int kFloatsPerElement[3] = {1, 4, 16};
        *outCount = static_cast<int32_t>(it->second.size()) / kFloatsPerElement[kind];
        return it->second.data();
    }
    bool FindTexture(int32_t name, TextureID* outTexture, int32_t* outDimension, bool* outMultisampled) const override
    {
        auto it = m_Textures.find(name);
        if (it == m_Textures.end())
            return false;
        *outTexture = it->second.id;
        *outDimension = it->second.dimension;
        *outMultisampled = it->second.multisampled;
        return true;
    }
    int32_t FindTextureDefaultName(int32_t name) const override
    {
        auto it = m_Textures.find(name);
        // -1 stands both for an unknown texture and for one stored without a default name.
        return it == m_Textures.end() ? -1 : it->second.defaultName;
    }
    bool FindBuffer(int32_t name, uint64_t* outHandle) const override
    {
        auto it = m_Buffers.find(name);
        if (it == m_Buffers.end())
            return false;
        *outHandle = it->second;
        return true;
    }

private:
    std::map<std::pair<int32_t, int32_t>, std::vector<float>> m_Values;
    std::map<int32_t, Texture> m_Textures;
    std::map<int32_t, uint64_t> m_Buffers;
};
}
