// OrvanEngine.Rendering.RenderTargetIdentifier: what a command names as a render target, passed to the engine by
// reference in this fixed 40-byte layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/String.h"

namespace Managed::OrvanEngine {
class Texture;
}

namespace Managed::OrvanEngine::Rendering {

using zorbel::Ref;

struct RenderTargetIdentifier {
    ZORBEL_STRUCT(RenderTargetIdentifier)
    // Target kinds the constructors use; positive values are built-in targets the caller names.
    static constexpr int32_t kPropertyName = -4;
    static constexpr int32_t kRenderTexture = -2;
    static constexpr int32_t kOtherTexture = -1;
    static constexpr int32_t kNone = 0;

    int32_t m_Type;
    int32_t m_NameID;
    int32_t m_InstanceID;
    int32_t m_Padding;
    System::IntPtr m_BufferPointer;
    int32_t m_MipLevel;
    int32_t m_CubeFace;
    int32_t m_DepthSlice;
    int32_t m_TrailingPadding;

    // A built-in target.
    static RenderTargetIdentifier FromType(int32_t type);
    // A shader property identifier (a temporary target registered under it).
    static RenderTargetIdentifier FromNameID(int32_t nameID);
    // A texture: none for a null or destroyed one, else a render texture or another texture, by instance.
    static RenderTargetIdentifier FromTexture(Ref<Texture> texture);
    static RenderTargetIdentifier op_Implicit(Ref<Texture> texture) { return FromTexture(texture); }

    Ref<System::String> ToString() const;
    // type x 529 + name x 23 + instance, wrapping.
    int32_t GetHashCode() const;
    bool Equals(const RenderTargetIdentifier& other) const;
    // False for anything but a boxed identifier.
    bool Equals(Ref<System::Object> other) const;
};
static_assert(sizeof(RenderTargetIdentifier) == 40, "the engine reads 40 bytes");
static_assert(offsetof(RenderTargetIdentifier, m_BufferPointer) == 16 && offsetof(RenderTargetIdentifier, m_MipLevel) == 24 &&
              offsetof(RenderTargetIdentifier, m_DepthSlice) == 32);

}  // namespace Managed::OrvanEngine::Rendering
