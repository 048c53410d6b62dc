/*
 * Builds render target identifiers through one helper, and gives them text, a hash and equality.
 * The hash uses three of the fields that equality compares, so equal identifiers always hash
 * alike.
 */
#include "Managed/Engine/CoreModule/RenderTargetIdentifier.h"

#include <cstdio>

#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::Rendering {

namespace {
// The braces zero the buffer pointer, mip level, depth slice and padding; the cube face alone
// starts at -1. Callers pass name -1 or instance 0 for the part they do not use.
RenderTargetIdentifier MakeIdentifier(int32_t type, int32_t nameID, int32_t instanceID) {
    RenderTargetIdentifier id{};
    id.m_Type = type;
    id.m_NameID = nameID;
    id.m_InstanceID = instanceID;
    id.m_CubeFace = -1;
    return id;
}
}

RenderTargetIdentifier RenderTargetIdentifier::FromType(int32_t type) { return MakeIdentifier(type, -1, 0); }

RenderTargetIdentifier RenderTargetIdentifier::FromNameID(int32_t nameID) { return MakeIdentifier(kPropertyName, nameID, 0); }

RenderTargetIdentifier RenderTargetIdentifier::FromTexture(Ref<Texture> texture) {
    // The liveness test must come before GetInstanceID is called on the texture. A dead one gives
    // the same identifier as FromType(0).
    if (!Object::EngineObjectIsAlive(texture.Object())) return MakeIdentifier(kNone, -1, 0);
    const int32_t type = zorbel::Is<RenderTexture>(texture.Object()) ? kRenderTexture : kOtherTexture;
    return MakeIdentifier(type, -1, texture->GetInstanceID());
}

Ref<System::String> RenderTargetIdentifier::ToString() const {
    // The labels take 25 characters and three int32 values at most 33, so 96 bytes cannot be
    // exceeded.
    char text[96];
    std::snprintf(text, sizeof text, "Type %d NameID %d InstanceID %d", m_Type, m_NameID, m_InstanceID);
    return System::String::FromUtf8(text);
}

int32_t RenderTargetIdentifier::GetHashCode() const {
    // Unsigned arithmetic makes the wrap well defined. FromNameID(5) gives -4 * 529 + 5 * 23 + 0 =
    // -2001.
    const uint32_t hash = uint32_t(m_Type) * 529u + uint32_t(m_NameID) * 23u + uint32_t(m_InstanceID);
    return static_cast<int32_t>(hash);
}

// Both padding fields are left out, so their contents cannot make two identifiers differ.
bool RenderTargetIdentifier::Equals(const RenderTargetIdentifier& o) const {
    return m_Type == o.m_Type && m_NameID == o.m_NameID && m_InstanceID == o.m_InstanceID && m_BufferPointer.value == o.m_BufferPointer.value &&
           m_MipLevel == o.m_MipLevel && m_CubeFace == o.m_CubeFace && m_DepthSlice == o.m_DepthSlice;
}

bool RenderTargetIdentifier::Equals(Ref<System::Object> other) const {
    // The null and type tests must precede the cast below, which reads raw memory as an
    // identifier.
    if (!other || !zorbel::Is<RenderTargetIdentifier>(other.Get())) return false;
    // A boxed value sits right after the object header.
    return Equals(*reinterpret_cast<const RenderTargetIdentifier*>(reinterpret_cast<const uint8_t*>(other.Get()) + 16));
}

// The padding fields are listed too, so the entries add up to the full 40 bytes: 16 + 8 + 16.
ZORBEL_STRUCT_BEGIN(RenderTargetIdentifier, "OrvanEngine.Rendering", "RenderTargetIdentifier", CoreModuleImage)
    ZORBEL_FIELD(m_Type, zorbel::kPrivate)
    ZORBEL_FIELD(m_NameID, zorbel::kPrivate)
    ZORBEL_FIELD(m_InstanceID, zorbel::kPrivate)
    ZORBEL_FIELD(m_Padding, zorbel::kPrivate)
    ZORBEL_FIELD(m_BufferPointer, zorbel::kPrivate)
    ZORBEL_FIELD(m_MipLevel, zorbel::kPrivate)
    ZORBEL_FIELD(m_CubeFace, zorbel::kPrivate)
    ZORBEL_FIELD(m_DepthSlice, zorbel::kPrivate)
    ZORBEL_FIELD(m_TrailingPadding, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Rendering
