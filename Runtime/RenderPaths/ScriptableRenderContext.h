#pragma once
// What a scriptable render pipeline records into for one render call: an embedded command buffer,
// and the process-wide blit-with-depth material ("Hidden/BlitCopyWithDepth") its blits use.
// Made on the stack of the camera render path; main thread.
class Material;
class RenderingCommandBuffer;

class ScriptableRenderContext
{
public:
    // Makes the command buffer, and the blit-with-depth material when it does not exist yet; a
    // build without its shader posts "Unable to use Blit. Shader is not yet initialized!" and the
    // next construction tries again.
    void Construct();
    void Destroy();

    RenderingCommandBuffer* GetCommandBuffer() const { return m_CommandBuffer; }

    // Null until a construction found the shader.
    static Material* GetBlitWithDepthMaterial();
    // Forgets (does not destroy) the material: the runtime's clean-up destroys it with the other objects.
    static void ForgetBlitWithDepthMaterial();

private:
    RenderingCommandBuffer* m_CommandBuffer = nullptr;
};
