#pragma once
// What a scriptable render pipeline records into for one render call: a linear buffer for the
// recorded commands, a reserved list of 16-byte records, an embedded command buffer, and the
// process-wide blit-with-depth material ("Hidden/BlitCopyWithDepth") its blits use. Made on the
// stack of the camera render path; main thread.
// The held references are atomic counts: command buffers executed elsewhere hold the same objects.
#include <cstdint>
#include <vector>

#include "Runtime/Memory/PageAllocator.h"

class Camera;
class Material;
class RenderingCommandBuffer;

class ScriptableRenderContext
{
public:
    using RenderCallback = void (*)(ScriptableRenderContext& context, void* userData);
    // One recorded entry of the context's list.
    struct Record
    {
        uint64_t first;
        uint64_t second;
    };
    static_assert(sizeof(Record) == 16);
    static constexpr size_t kReservedRecords = 128;

    // Sets up the linear buffer and the record list (room for 128), makes the command buffer, and
    // the blit-with-depth material when it does not exist yet; a build without its shader posts
    // "Unable to use Blit. Shader is not yet initialized!" and the next construction tries again.
    void Construct();
    void Destroy();

    // Hands the cameras to the managed pipeline of the graphics settings' render pipeline asset,
    // with this context, when the managed runtime is up. The scripting host defines it: it calls
    // managed code.
    static void Render(ScriptableRenderContext& context, Camera* const* cameras, int32_t cameraCount, RenderCallback callback, void* userData);

    // Keeps one more reference of a buffer the recorded commands use; command buffers run elsewhere may hold
    // the same one. Destroy drops the reference (the last one frees the buffer with its own label).
    void HoldReference(RenderingCommandBuffer& buffer);
    const std::vector<RenderingCommandBuffer*>& GetHeldReferences() const { return m_HeldReferences; }

    RenderingCommandBuffer* GetCommandBuffer() const { return m_CommandBuffer; }
    PagedLinearBuffer& GetBuffer() { return m_Buffer; }
    std::vector<Record>& GetRecords() { return m_Records; }
    RenderCallback GetRenderCallback() const { return m_RenderCallback; }
    void* GetUserData() const { return m_UserData; }
    void SetRenderCallback(RenderCallback callback, void* userData)
    {
        m_RenderCallback = callback;
        m_UserData = userData;
    }

    // Null until a construction found the shader.
    static Material* GetBlitWithDepthMaterial();
    // Forgets (does not destroy) the material: the runtime's clean-up destroys it with the other objects.
    static void ForgetBlitWithDepthMaterial();

private:
    PageAllocator m_Pages;
    PagedLinearBuffer m_Buffer{};
    std::vector<Record> m_Records;
    RenderingCommandBuffer* m_CommandBuffer = nullptr;
    std::vector<RenderingCommandBuffer*> m_HeldReferences;
    RenderCallback m_RenderCallback = nullptr;
    void* m_UserData = nullptr;
};
