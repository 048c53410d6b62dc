#pragma once
// A settable table of default texture IDs per dimension, installed for its lifetime. Every
// dimension starts without a default (0).
#include <array>

#include "Runtime/Shaders/DefaultTextures.h"

class FakeDefaultTextures final : public IDefaultTextures
{
public:
    static constexpr int32_t kDimensionCount = 7;

    FakeDefaultTextures() { SetDefaultTextures(this); }
    ~FakeDefaultTextures() override
    {
        if (GetDefaultTextures() == this)
            SetDefaultTextures(nullptr);
    }
    FakeDefaultTextures(const FakeDefaultTextures&) = delete;
    FakeDefaultTextures& operator=(const FakeDefaultTextures&) = delete;

    void Set(int32_t dimension, TextureID id) { ids.at(static_cast<size_t>(dimension)) = id; }
    TextureID GetDefaultTextureIdForDimension(int32_t dimension) const override
    {
        return dimension >= 0 && dimension < kDimensionCount ? ids[static_cast<size_t>(dimension)] : 0;
    }

    std::array<TextureID, kDimensionCount> ids{};
};
