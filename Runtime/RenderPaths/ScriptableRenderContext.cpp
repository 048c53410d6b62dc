/*
 * Holds what one render call records into: pages of memory, a linear buffer set up on them, a
 * record list and a command buffer. Construct must run before any recording, and Destroy must
 * follow it, since the class declares no destructor that would drop the counted references. The
 * blit material belongs to the process, not to a context, so Destroy leaves it in place.
 */
#include "Runtime/RenderPaths/ScriptableRenderContext.h"

#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace
{
const char* const kBlitWithDepthShaderName = "Hidden/BlitCopyWithDepth";
const char* const kBlitShaderMissingText = "Unable to use Blit. Shader is not yet initialized!";
constexpr uint32_t kBlitWithDepthHideFlags = 0x3D;
// By instance ID: the runtime's clean-up may destroy the material first.
int32_t s_BlitWithDepthMaterialID = 0;
} // namespace

Material* ScriptableRenderContext::GetBlitWithDepthMaterial()
{
    // A zero ID gives null without a lookup; on null, Construct builds the material anew.
    return s_BlitWithDepthMaterialID != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(s_BlitWithDepthMaterialID)) : nullptr;
}

void ScriptableRenderContext::ForgetBlitWithDepthMaterial() { s_BlitWithDepthMaterialID = 0; }

void ScriptableRenderContext::Construct()
{
    m_Pages.ReleaseAll();
    m_Pages.Initialize("ScriptableRenderContext", kMemRenderer);
    m_Buffer.Initialize(m_Pages);
    m_Records.clear();
    m_HeldReferences.clear();
    if (m_Records.capacity() < kReservedRecords)
        m_Records.reserve(kReservedRecords);
    if (m_CommandBuffer == nullptr)
        m_CommandBuffer = RenderingCommandBuffer::Create(kMemRenderer);
    if (GetBlitWithDepthMaterial() != nullptr)
        return;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitWithDepthShaderName) : nullptr;
    Material* material = shader != nullptr ? CreateMaterialForShader(shader, kBlitWithDepthHideFlags) : nullptr;
    if (material == nullptr)
    {
        ErrorString(kBlitShaderMissingText);
        return;
    }
    s_BlitWithDepthMaterialID = material->GetInstanceID();
}

void ScriptableRenderContext::HoldReference(RenderingCommandBuffer& buffer)
{
    buffer.Retain();
    // One entry per call, duplicates included: a buffer held twice is retained twice and released
    // twice by Destroy.
    m_HeldReferences.push_back(&buffer);
}

void ScriptableRenderContext::Destroy()
{
    for (RenderingCommandBuffer* buffer : m_HeldReferences)
        buffer->Release();
    m_HeldReferences.clear();
    if (m_CommandBuffer != nullptr)
        m_CommandBuffer->Release();
    m_CommandBuffer = nullptr;
    m_Records.clear();
    m_Records.shrink_to_fit();
    // The linear buffer was set up on these pages, so it is reset before they are released.
    m_Buffer.Reset();
    m_Pages.ReleaseAll();
    m_RenderCallback = nullptr;
    m_UserData = nullptr;
}
