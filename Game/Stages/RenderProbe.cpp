/*
 * Shows a small test texture on a quad whose tint changes about once a second, and emits a burst
 * of particles. Start makes the textures before the quad, because the quad's material uses the
 * render texture if there is one and the plain texture otherwise. A missing piece ends only its
 * own step: the reference it leaves null tells later code what to skip. OnDestroy hands the
 * temporary render texture back.
 */
#include "Game/Stages/RenderProbe.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/MeshFilter.h"
#include "Managed/Engine/CoreModule/PendingEngineTypes.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"

namespace Game {

namespace ProbeEngine = Managed::OrvanEngine;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Color32;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

namespace {
void WriteProbeLine(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(RenderProbe::LogPrefix + text));
}
}  // namespace

Color RenderProbe::Tint(int32_t index) {
    static const Color tints[TintCount] = {{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};
    // The second modulo brings negative indices into range: with a count of 3, -1 gives -1, then
    // 2, then 2.
    return tints[((index % TintCount) + TintCount) % TintCount];
}

// White fills the upper half, with magenta at the lower left and green at the lower right, so a
// flipped or mirrored image differs from the right one.
Color RenderProbe::Texel(int32_t x, int32_t y) {
    if (y >= TextureSize / 2) return Color{1, 1, 1, 1};
    return x < TextureSize / 2 ? Color{1, 0, 1, 1} : Color{0, 1, 0, 1};
}

void RenderProbe::Start() {
    using Managed::OrvanEngine::SystemInfo;
    if (SystemInfo::SupportsTextureFormat(static_cast<int32_t>(Managed::OrvanEngine::TextureFormat::RGBA32))) {
        MakeTextures();
        MakeQuad();
    } else {
        // A player without a graphics device (a headless run) has no textures to draw with.
        Managed::OrvanEngine::Debug::LogWarning(
            Managed::System::String::FromUtf8(std::string(LogPrefix) + "8-bit textures are not supported: no quad"));
    }
    // Runs whether or not the quad could be made.
    EmitParticles();
    nextTintTime = Managed::OrvanEngine::Time::get_time() + 1.0f;
}

void RenderProbe::MakeTextures() {
    source = zorbel::New<ProbeEngine::Texture2D>(TextureSize, TextureSize);
    source->set_filterMode(ProbeEngine::FilterMode::Point);
    Ref<Managed::System::Array<Color>> texels = Managed::System::Array<Color>::New(TextureSize * TextureSize);
    // Texels are stored row by row, with (x, y) at y * TextureSize + x, which is the order
    // SetPixels takes.
    for (int32_t y = 0; y < TextureSize; ++y)
        for (int32_t x = 0; x < TextureSize; ++x) (*texels)[y * TextureSize + x] = Texel(x, y);
    source->SetPixels(texels);
    // Has to come before the blit, which copies on the graphics device and would miss texels not
    // yet uploaded.
    source->Apply();
    // Borrowed from the engine's pool, so it has to be released, as OnDestroy does. The 0 asks for
    // no depth buffer.
    target = ProbeEngine::RenderTexture::GetTemporary(TextureSize, TextureSize, 0, ProbeEngine::RenderTextureFormat::ARGB32);
    if (zorbel::IsNull(target)) {
        // Without a graphics device there are no render textures: the quad shows the texture itself.
        ProbeEngine::Debug::LogWarning(Managed::System::String::FromUtf8(std::string(LogPrefix) + "no temporary render texture"));
        return;
    }
    // Whole texels on the magnified quad.
    target->set_filterMode(ProbeEngine::FilterMode::Point);
    ProbeEngine::Graphics::Blit(source, target);
}

void RenderProbe::MakeQuad() {
    Ref<ProbeEngine::MeshFilter> filter = GetComponent<ProbeEngine::MeshFilter>();
    Ref<ProbeEngine::MeshRenderer> renderer = GetComponent<ProbeEngine::MeshRenderer>();
    if (zorbel::IsNull(filter) || zorbel::IsNull(renderer)) {
        ProbeEngine::Debug::LogError(Managed::System::String::FromUtf8(std::string(LogPrefix) + "needs a mesh filter and a mesh renderer"));
        // The material stays null after this return, so every later ApplyTint does nothing.
        return;
    }
    // The filter makes its own empty mesh on first use.
    Ref<ProbeEngine::Mesh> mesh = filter->get_mesh();
    const float h = QuadSize * 0.5f;
    auto corners = Managed::System::Array<Vector3>::New(4);
    auto uvs = Managed::System::Array<Vector2>::New(4);
    // Corners run anticlockwise from the lower left around the origin. The sign of each coordinate
    // picks its texture coordinate: -h gives 0 and h gives 1.
    const float xs[4] = {-h, h, h, -h}, ys[4] = {-h, -h, h, h};
    for (int32_t i = 0; i < 4; ++i) {
        (*corners)[i] = Vector3{xs[i], ys[i], 0.0f};
        (*uvs)[i] = Vector2{xs[i] > 0 ? 1.0f : 0.0f, ys[i] > 0 ? 1.0f : 0.0f};
    }
    // The vertices go in first because the triangles set below index them.
    mesh->set_vertices(corners);
    mesh->set_uv(uvs);
    // The sprite shader multiplies by the vertex colour.
    auto colours = zorbel::New<Managed::System::Collections::Generic::List<Color32>>();
    for (int32_t i = 0; i < 4; ++i) colours->Add(Color32{255, 255, 255, 255});
    mesh->SetColors(colours);
    auto triangles = Managed::System::Array<int32_t>::New(6);
    // Two triangles share the diagonal from corner 0 to corner 2, the lower right one and the
    // upper left one, both wound the same way.
    const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i) (*triangles)[i] = indices[i];
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();

    Ref<ProbeEngine::Shader> shader = ProbeEngine::Shader::Find(Managed::System::String::FromUtf8(ShaderName));
    if (zorbel::IsNull(shader)) {
        ProbeEngine::Debug::LogError(Managed::System::String::FromUtf8(std::string(LogPrefix) + "no shader " + ShaderName));
        return;
    }
    material = zorbel::New<ProbeEngine::Material>(shader);
    if (zorbel::IsNull(target))
        material->set_mainTexture(source);
    else
        material->set_mainTexture(target);
    renderer->set_material(material);
    // Shows and logs the first tint at once; Start sets the time of the next one a second ahead.
    ApplyTint(0);
}

void RenderProbe::EmitParticles() {
    auto particles = GetComponentInChildren<Managed::OrvanEngine::ParticleSystem>();
    if (zorbel::IsNull(particles)) return;
    particles->Emit(ParticleCount);
    // This is the system's count after the emit, so it includes particles that were already alive.
    WriteProbeLine(std::to_string(particles->get_particleCount()) + " particles");
}

void RenderProbe::ApplyTint(int32_t index) {
    // Returns before the index is stored, so without a material the tint does not advance.
    if (zorbel::IsNull(material)) return;
    tint = index;
    const Color c = Tint(index);
    material->SetColor(Managed::System::String::FromUtf8("_Color"), c);
    char text[96];
    // The stored index keeps growing, and the line shows it wrapped: with 3 tints, index 4 is
    // logged as tint 1.
    std::snprintf(text, sizeof text, "tint %d (%g, %g, %g) at frame %d", index % TintCount, c.r, c.g, c.b,
                  Managed::OrvanEngine::Time::get_frameCount());
    WriteProbeLine(text);
}

void RenderProbe::Update() {
    const float now = Managed::OrvanEngine::Time::get_time();
    if (now < nextTintTime) return;
    // Counts on from the last deadline, not from now, so delays do not add up: one due at 5.0 and
    // noticed at 5.3 is followed by 6.0. After a long stall the tint changes on each update until
    // it has caught up.
    nextTintTime += 1.0f;
    ApplyTint(tint + 1);
}

void RenderProbe::OnDestroy() {
    // There may be no render texture, if the format was unsupported or none could be had. Clearing
    // the reference afterwards prevents a second release.
    if (!zorbel::IsNull(target)) Managed::OrvanEngine::RenderTexture::ReleaseTemporary(target);
    target = nullptr;
}

ZORBEL_CLASS_BEGIN(RenderProbe, "", "RenderProbe", GameImage)
    ZORBEL_FIELD(source, zorbel::kPrivate)
    ZORBEL_FIELD(target, zorbel::kPrivate)
    ZORBEL_FIELD(material, zorbel::kPrivate)
    ZORBEL_FIELD(nextTintTime, zorbel::kPrivate)
    ZORBEL_FIELD(tint, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterRenderProbe(zorbel::ImageBuilder& b) { b.Add<RenderProbe>(); }

}  // namespace Game
