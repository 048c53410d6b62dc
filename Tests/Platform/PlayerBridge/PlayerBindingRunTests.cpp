// Every managed wrapper the engine's assemblies declare binds to a native the real player registers,
// unless it stands in the list of wrappers whose natives are not built yet. The check runs in a player
// started as the program starts it, before anything but the player's own registration ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Platform/PlayerBridge/WrappersNotYetBuilt.h"
#include "Tests/Support/TempFolder.h"
#include "Zorbel/InternalCall.h"

namespace
{
bool IsEngineWrapper(const std::string& name)
{
    return name.rfind("OrvanEngine.", 0) == 0 || name.rfind("Orvan.", 0) == 0;
}

// At the first presented frame: one line per declared engine wrapper, "bound NAME" or "unbound NAME".
class BindingReport final : public host::framesink::FrameConsumer
{
public:
    explicit BindingReport(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t) const override
    {
        if (m_Written)
            return false;
        m_Written = true;
        std::ofstream file(m_Path);
        for (const zorbel::DeclaredWrapper& wrapper : zorbel::DeclaredWrappers())
        {
            if (!IsEngineWrapper(wrapper.fullName))
                continue;
            const bool bound = zorbel::LookupInternalCall(wrapper.fullName, wrapper.signatureTag) != nullptr;
            file << (bound ? "bound " : "unbound ") << wrapper.fullName << "\n";
        }
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    std::string m_Path;
    mutable bool m_Written = false;
};
}

// What the post-processing stack calls of the engine (the GUI's current event, its texture drawing and the 3D ray
// cast come with the GUI and physics issues).
const char* const kPostProcessingStackWrappers[] = {
    "OrvanEngine.Camera::get_depthTextureMode", "OrvanEngine.Camera::set_depthTextureMode", "OrvanEngine.Camera::get_projectionMatrix",
    "OrvanEngine.Camera::set_projectionMatrix", "OrvanEngine.Camera::set_nonJitteredProjectionMatrix",
    "OrvanEngine.Camera::set_useJitteredProjectionMatrixForTransparentRendering", "OrvanEngine.Camera::ResetProjectionMatrix",
    "OrvanEngine.Camera::get_orthographic", "OrvanEngine.Camera::get_orthographicSize", "OrvanEngine.Camera::get_fieldOfView",
    "OrvanEngine.Camera::get_aspect", "OrvanEngine.Camera::get_nearClipPlane", "OrvanEngine.Camera::get_farClipPlane",
    "OrvanEngine.Camera::get_pixelWidth", "OrvanEngine.Camera::get_pixelHeight", "OrvanEngine.Camera::get_rect",
    "OrvanEngine.Camera::get_actualRenderingPath", "OrvanEngine.Camera::get_allowHDR", "OrvanEngine.Camera::AddCommandBufferImpl",
    "OrvanEngine.Camera::RemoveCommandBufferImpl", "OrvanEngine.Rendering.CommandBuffer::InitBuffer",
    "OrvanEngine.Rendering.CommandBuffer::ReleaseBuffer", "OrvanEngine.Rendering.CommandBuffer::set_name",
    "OrvanEngine.Rendering.CommandBuffer::Clear", "OrvanEngine.Rendering.CommandBuffer::Blit_Texture",
    "OrvanEngine.Rendering.CommandBuffer::Blit_Identifier", "OrvanEngine.Rendering.CommandBuffer::Internal_DrawMesh",
    "OrvanEngine.Rendering.CommandBuffer::GetTemporaryRT", "OrvanEngine.Rendering.CommandBuffer::ReleaseTemporaryRT",
    "OrvanEngine.Rendering.CommandBuffer::SetGlobalFloat", "OrvanEngine.Rendering.CommandBuffer::SetGlobalVector",
    "OrvanEngine.Rendering.CommandBuffer::SetGlobalTexture_Impl", "OrvanEngine.RenderTexture::GetTemporary_Internal",
    "OrvanEngine.RenderTexture::ReleaseTemporary", "OrvanEngine.RenderTexture::get_depth", "OrvanEngine.RenderTexture::GetColorBuffer",
    "OrvanEngine.RenderTexture::GetDepthBuffer", "OrvanEngine.Texture::set_filterMode", "OrvanEngine.Texture::set_wrapMode",
    "OrvanEngine.Texture2D::Internal_CreateImpl", "OrvanEngine.Texture2D::SetPixelImpl", "OrvanEngine.Texture2D::ApplyImpl",
    "OrvanEngine.Shader::Find", "OrvanEngine.Shader::PropertyToID", "OrvanEngine.Material::CreateWithShader",
    "OrvanEngine.Material::SetColorImpl", "OrvanEngine.Material::SetTextureImpl", "OrvanEngine.Material::SetPass",
    "OrvanEngine.Material::EnableKeyword", "OrvanEngine.Graphics::Blit2", "OrvanEngine.Graphics::Internal_BlitMaterial",
    "OrvanEngine.Graphics::Internal_SetMRTSimple", "OrvanEngine.GL::PushMatrix", "OrvanEngine.GL::LoadOrtho", "OrvanEngine.GL::Begin",
    "OrvanEngine.GL::TexCoord3", "OrvanEngine.GL::Vertex3", "OrvanEngine.GL::End", "OrvanEngine.GL::PopMatrix",
    "OrvanEngine.Mesh::Internal_Create", "OrvanEngine.Mesh::SetArrayForChannelImpl", "OrvanEngine.Mesh::SetIndicesImpl",
    "OrvanEngine.Mesh::RecalculateBoundsImpl", "OrvanEngine.Mesh::RecalculateNormalsImpl", "OrvanEngine.Mesh::UploadMeshDataImpl",
    "OrvanEngine.SystemInfo::SupportsMotionVectors", "OrvanEngine.SystemInfo::SupportedRenderTargetCount",
    "OrvanEngine.QualitySettings::get_activeColorSpace", "OrvanEngine.Screen::get_width", "OrvanEngine.Screen::get_height",
    "OrvanEngine.Object::set_hideFlags", "OrvanEngine.Object::Destroy", "OrvanEngine.Object::SetName",
    "OrvanEngine.MonoBehaviour::set_useGUILayout", "OrvanEngine.ScriptableObject::CreateScriptableObjectInstanceFromType",
    "OrvanEngine.Component::GetComponentFastPath",
    // The depth and command-buffer effects: occlusion, depth of field, motion blur, fog and reflection.
    "OrvanEngine.Camera::get_worldToCameraMatrix", "OrvanEngine.Rendering.CommandBuffer::SetRenderTargetMulti_Internal",
    "OrvanEngine.RenderSettings::get_fog", "OrvanEngine.RenderSettings::get_fogStartDistance", "OrvanEngine.RenderSettings::get_fogEndDistance",
    "OrvanEngine.RenderSettings::get_fogMode", "OrvanEngine.RenderSettings::get_fogDensity", "OrvanEngine.RenderSettings::get_fogColor",
    "OrvanEngine.Material::SetFloatImpl", "OrvanEngine.Material::SetMatrixImpl", "OrvanEngine.Mathf::GammaToLinearSpace",
    "OrvanEngine.Matrix4x4::Inverse", "OrvanEngine.RenderTexture::IsCreated", "OrvanEngine.SystemInfo::HasRenderTextureNative",
    "OrvanEngine.SystemInfo::GetGraphicsDeviceType", "OrvanEngine.Time::get_time", "OrvanEngine.Time::get_frameCount",
};

TEST(PlayerBindingRun, EveryEngineWrapperBindsToItsRegistration)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string report = (folder / "bindings.txt").string();
    auto run = [&] {
        std::fflush(stdout);
        host::framesink::HostFrameSink().AddConsumer(std::make_shared<BindingReport>(report));
        std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "1"}));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");

    std::set<std::string> bound;
    std::set<std::string> unbound;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("bound ", 0) == 0)
            bound.insert(line.substr(6));
        else if (line.rfind("unbound ", 0) == 0)
            unbound.insert(line.substr(8));
    }
    EXPECT_GT(bound.size(), 400u);

    const std::vector<std::string>& listed = kWrappersNotYetBuilt;
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << "keep the list sorted";
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size()) << "a wrapper is listed twice";
    // A wrapper outside the list lacks its native in the player.
    std::vector<std::string> missing;
    for (const std::string& name : unbound)
        if (!std::binary_search(listed.begin(), listed.end(), name))
            missing.push_back(name);
    EXPECT_EQ(missing, std::vector<std::string>{});
    // The list only shrinks: a wrapper that binds now, or that no assembly declares any more, leaves it.
    std::vector<std::string> stale;
    for (const std::string& name : listed)
        if (unbound.count(name) == 0)
            stale.push_back(name);
    EXPECT_EQ(stale, std::vector<std::string>{});

    // The natives the camera's post-processing stack reaches, each bound under its name (with its parameters, or
    // as the injected form of a value getter or setter).
    std::vector<std::string> stackMissing;
    for (const char* name : kPostProcessingStackWrappers)
    {
        const std::string plain = std::string(name) + "(", injected = std::string(name) + "_Injected(";
        const auto found = std::find_if(bound.begin(), bound.end(), [&](const std::string& wrapper) {
            return wrapper.rfind(plain, 0) == 0 || wrapper.rfind(injected, 0) == 0;
        });
        if (found == bound.end())
            stackMissing.push_back(name);
    }
    EXPECT_EQ(stackMissing, std::vector<std::string>{});
}
