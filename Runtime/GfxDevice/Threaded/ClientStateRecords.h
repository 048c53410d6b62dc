#pragma once
// The device client's render-state records. The client hands out the record at once; it starts
// with the description, as a real state object does, and the worker fills in the real object.
// One record per distinct description, kept for the client's lifetime.
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct ClientBlendState : DeviceBlendState
{
    DeviceBlendState* real = nullptr;
};
struct ClientDepthState : DeviceDepthState
{
    DeviceDepthState* real = nullptr;
};
struct ClientStencilState : DeviceStencilState
{
    DeviceStencilState* real = nullptr;
};
struct ClientRasterState : DeviceRasterState
{
    DeviceRasterState* real = nullptr;
};

// Keys compare word by word from the last word to the first.
template<typename Word, size_t Count>
struct LastWordFirstLess
{
    bool operator()(const std::array<Word, Count>& a, const std::array<Word, Count>& b) const
    {
        for (size_t i = Count; i-- > 0;)
        {
            if (a[i] != b[i])
                return a[i] < b[i];
        }
        return false;
    }
};

template<typename Word, size_t Count, typename Description>
std::array<Word, Count> StateKey(const Description& description)
{
    static_assert(sizeof(Description) == sizeof(Word) * Count, "a state key covers the whole description");
    std::array<Word, Count> key;
    std::memcpy(key.data(), &description, sizeof(description));
    return key;
}

struct ClientStateRecords
{
    using BlendKey = std::array<uint32_t, 17>;
    using DepthKey = std::array<uint16_t, 1>;
    using StencilKey = std::array<uint32_t, 3>;
    using RasterKey = std::array<uint64_t, 2>;

    ~ClientStateRecords();

    std::mutex lock;
    std::map<BlendKey, ClientBlendState*, LastWordFirstLess<uint32_t, 17>> blend;
    std::map<DepthKey, ClientDepthState*, LastWordFirstLess<uint16_t, 1>> depth;
    std::map<StencilKey, ClientStencilState*, LastWordFirstLess<uint32_t, 3>> stencil;
    std::map<RasterKey, ClientRasterState*, LastWordFirstLess<uint64_t, 2>> raster;
};

// The real object behind a handle the client gave out; null stays null.
inline const DeviceBlendState* RealState(const DeviceBlendState* state) { return state != nullptr ? static_cast<const ClientBlendState*>(state)->real : nullptr; }
inline const DeviceDepthState* RealState(const DeviceDepthState* state) { return state != nullptr ? static_cast<const ClientDepthState*>(state)->real : nullptr; }
inline const DeviceStencilState* RealState(const DeviceStencilState* state) { return state != nullptr ? static_cast<const ClientStencilState*>(state)->real : nullptr; }
inline const DeviceRasterState* RealState(const DeviceRasterState* state) { return state != nullptr ? static_cast<const ClientRasterState*>(state)->real : nullptr; }
