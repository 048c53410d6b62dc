// The GI environment cube rendered from a six-sided sky on the real GLES device over Mesa: each
// face comes from its pass of the sky, every texel linear with alpha 1, and the device's state is
// as it was afterwards. A process of its own, like the other Mesa tests.
#include <array>
#include <vector>

#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/GI/Enlighten/GIEnvironmentCube.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/Cameras/SixSidedSkyShader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"

using namespace orvan::test;

TEST_F(GlesDeviceOnMesa, TheEnvironmentCubeTakesEachFaceFromItsPassOfASixSidedSky)
{
    CameraRenderTestScope scope(*m_Device);
    RenderBufferManager pool;
    SetRenderBufferManager(&pool);
    // The pass context is shared by the whole process, so the test makes one only where there is
    // none and later destroys only its own.
    const bool ownContext = GetSharedPassContext() == nullptr;
    if (ownContext)
        CreateSharedPassContext();
    Shader* sixSided = LoadShaderFromBytes(SixSidedSkyShaderBytes());
    ASSERT_TRUE(sixSided->IsSupported());
    Material* material = CreateObject<Material>();
    material->SetShader(sixSided);
    RenderSettings* settings = CreateObject<RenderSettings>();
    settings->Reset();
    settings->m_AmbientMode = 0;
    settings->m_AmbientIntensity = 1.0f;
    settings->m_SkyboxMaterial = material->GetInstanceID();
    // Kept so that the slot can be given back before the test's settings are deleted.
    GameManager* previous = GetGlobalManager(kRenderSettingsIndex);
    SetGlobalManager(kRenderSettingsIndex, settings);

    constexpr uint32_t kN = 4;
    // Six faces of 4 x 4 texels with four floats each, 384 in all. No sky colour can produce -1,
    // so a texel that was not written fails the comparison.
    std::vector<float> cube(kN * kN * 6 * 4, -1.0f);
    const Matrix4x4f projectionBefore = m_Device->QueryProjectionMatrix();
    {
        LogCapture log;
        ASSERT_TRUE(ProcessSkyboxForGI(kN, cube.data()));
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }
    // Faces +X, -X, +Y, -Y, +Z, -Z are the sky's passes 2, 3, 4, 5, 0, 1.
    const int passOfFace[6] = {2, 3, 4, 5, 0, 1};
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* color = kSixSidedSkyColors[passOfFace[face]];
        for (uint32_t texel = 0; texel < kN * kN; ++texel)
        {
            // The faces lie one after another: texel 5 of face 2 starts at float (2 * 16 + 5) * 4
            // = 148.
            const float* t = cube.data() + (size_t(face) * kN * kN + texel) * 4;
            const std::array<float, 4> value{t[0], t[1], t[2], t[3]};
            // The bytes are only divided by 255, so a gamma conversion on the way would break the
            // exact comparison. Alpha is expected to be 1 whatever the sky's colour table holds.
            const std::array<float, 4> expected{color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, 1.0f};
            EXPECT_EQ(value, expected) << "face " << face << " texel " << texel;
        }
    }
    // Inverted culling, a bound render texture, a pooled texture that was not returned or a
    // changed projection would carry over into whatever is rendered next.
    EXPECT_FALSE(m_Device->IsInvertCulling());
    EXPECT_EQ(GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_Device->QueryProjectionMatrix().GetPtr()[i], projectionBefore.GetPtr()[i]) << i;
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // Users go before what they use: the settings leave the global slot before they are deleted,
    // the pool is emptied before it is unregistered, and the material is deleted before its
    // shader.
    SetGlobalManager(kRenderSettingsIndex, previous);
    DeleteObject(settings);
    pool.Cleanup();
    SetRenderBufferManager(nullptr);
    if (ownContext)
        DestroySharedPassContext();
    DeleteObject(material);
    DeleteObject(sixSided);
}
