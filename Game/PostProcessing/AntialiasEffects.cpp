/*
 * Runs two antialiasing effects on one shared configuration, whose technique value enables at most
 * one of them: 1 the temporal, 0 the fast approximate. In the temporal one, ApplyJitter shifts the
 * camera's projection before the scene is drawn, and Render then blends the drawn image with the
 * history. Render writes the blend to the destination and to a new history in one draw, and the
 * new history replaces the old. That texture is held from frame to frame, seeded again when
 * invalid or of the wrong size, and given back on disabling. The fast one keeps no image; it turns
 * a level into shader parameters and draws once.
 */
#include "Game/PostProcessing/AntialiasEffects.h"

#include <cmath>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

namespace Game {

using Engine::Matrix4x4;
using Engine::RenderTexture;
using Engine::Vector2;
using Engine::Vector4;

// Indexed by level. Going up, the edge threshold falls from 0.333 to 0.063, so fainter contrasts
// count as edges, while the subpixel amount rises from 0 to 1.
const EdgeQualityPreset EdgeQualityPresets[EdgePresetCount] = {
    {0.0f, 0.333f, 0.0833f}, {0.25f, 0.25f, 0.0833f}, {0.75f, 0.166f, 0.0833f}, {1.0f, 0.125f, 0.0625f}, {1.0f, 0.063f, 0.0312f}};
// The same level indexes this table too, so the two must keep equal length and order.
const EdgeConsolePreset EdgeConsolePresets[EdgePresetCount] = {{0.33f, 8.0f, 0.25f, 0.06f}, {0.33f, 8.0f, 0.125f, 0.06f},
    {0.5f, 8.0f, 0.125f, 0.05f}, {0.5f, 4.0f, 0.125f, 0.04f}, {0.5f, 2.0f, 0.125f, 0.04f}};

namespace {
struct TemporalProperties {
    int32_t jitter, sharpen, finalBlend, history, mainTexture;
    // Looked up once, on the first call; the initialisers must follow the order of the fields.
    static const TemporalProperties& Get() {
        static const TemporalProperties ids{PostPropertyId(PostNames::JitterProperty), PostPropertyId(PostNames::SharpenParameters), PostPropertyId(PostNames::FinalBlendParameters),
            PostPropertyId(PostNames::HistoryTexture), PostPropertyId(PostNames::MainTexture)};
        return ids;
    }
};

struct EdgeProperties {
    int32_t quality, console;
    static const EdgeProperties& Get() {
        static const EdgeProperties ids{PostPropertyId(PostNames::QualitySettings), PostPropertyId(PostNames::ConsoleSettings)};
        return ids;
    }
};

// Half the vertical field of view in radians per degree of the full one: pi / 360.
constexpr float kHalfFovRadiansPerDegree = 0.008726646f;

// Going through row and column indices lets callers write a matrix as on paper, whatever order it
// is stored in.
Matrix4x4 FromRows(const float rows[4][4]) {
    Matrix4x4 m{};
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) m.set_Item(r, c, rows[r][c]);
    return m;
}
}  // namespace

// The history starts invalid, so the first Render seeds it before blending.
void TemporalAntialiasEffect::ctor() {
    resolveTargets = Managed::System::Array<Engine::RenderBuffer>::New(2);
    historyInvalid = true;
}

// Two render targets are needed because Render writes the image and the next history in a single
// draw.
bool TemporalAntialiasEffect::IsActive() {
    return config->enabled && config->values.technique == 1 && Engine::SystemInfo::get_supportsMotionVectors() &&
        Engine::SystemInfo::get_supportedRenderTargetCount() >= 2 && !context->halted &&
        ShaderAvailable(context, PostNames::TemporalShader, missingShaderReported);
}

// Mirrors the digits of index in the given base behind the point. Index 6 in base 2 is 110: the
// digits 0, 1, 1 are weighted 1/2, 1/4, 1/8, giving 0.375. Index 0 gives 0. The base must be at
// least 2, as dividing by 1 would never end the loop.
float TemporalAntialiasEffect::RadicalInverse(int32_t index, int32_t base) {
    float f = 1.0f, r = 0.0f;
    while (index > 0) {
        f = f / float(base);
        r = r + f * float(index % base);
        index = index / base;
    }
    return r;
}

// The index is used before it advances and wraps from 7 to 0, so the mask leaves it unchanged.
// Index 0 gives (0, 0), index 1 gives (1/2, 1/3) and index 5 gives (5/8, 7/9).
Vector2 TemporalAntialiasEffect::NextJitterOffset() {
    const int32_t i = jitterIndex & 1023;
    const Vector2 offset{RadicalInverse(i, 2), RadicalInverse(i, 3)};
    if (++jitterIndex >= JitterCycle) jitterIndex = 0;
    return offset;
}

// Builds an off-centre frustum of unchanged size. v and hz are half the view's height and width at
// distance 1, and a pixel is the full extent divided by the pixel count. An offset of 0.5 on 1000
// pixels moves the view by 0.001 of hz, and that same 0.001 ends up in the third column.
Matrix4x4 TemporalAntialiasEffect::PerspectiveJitterMatrix(Ref<Engine::Camera> camera, Vector2 offset) {
    const float v = std::tan(camera->get_fieldOfView() * kHalfFovRadiansPerDegree);
    const float hz = v * camera->get_aspect();
    const float n = camera->get_nearClipPlane(), f = camera->get_farClipPlane();
    const float ox = offset.x * hz / (0.5f * camera->get_pixelWidth());
    const float oy = offset.y * v / (0.5f * camera->get_pixelHeight());
    const float left = (ox - hz) * n, right = (ox + hz) * n, top = (oy + v) * n, bottom = (oy - v) * n;
    const float rows[4][4] = {{2.0f * n / (right - left), 0.0f, (left + right) / (right - left), 0.0f},
        {0.0f, 2.0f * n / (top - bottom), (top + bottom) / (top - bottom), 0.0f}, {0.0f, 0.0f, -(f + n) / (f - n), -2.0f * f * n / (f - n)},
        {0.0f, 0.0f, -1.0f, 0.0f}};
    return FromRows(rows);
}

// The size is already half the view's height and does not grow with distance, so the sides are not
// scaled by the near plane.
Matrix4x4 TemporalAntialiasEffect::OrthographicJitterMatrix(Ref<Engine::Camera> camera, Vector2 offset) {
    const float v = camera->get_orthographicSize();
    const float hz = v * camera->get_aspect();
    const float ox = offset.x * hz / (0.5f * camera->get_pixelWidth());
    const float oy = offset.y * v / (0.5f * camera->get_pixelHeight());
    return Matrix4x4::Ortho(ox - hz, ox + hz, oy - v, oy + v, camera->get_nearClipPlane(), camera->get_farClipPlane());
}

void TemporalAntialiasEffect::ApplyJitter(Ref<JitterProjectionFunc> jitterProjectionFunc) {
    Ref<Engine::Camera> camera = context->camera;
    Vector2 jitter = NextJitterOffset() * config->values.taa.jitterScale;
    // This must come before the projection is replaced below, and it expects the current
    // projection to be free of jitter.
    camera->set_nonJitteredProjectionMatrix(camera->get_projectionMatrix());
    Matrix4x4 projection;
    if (!zorbel::IsNull(jitterProjectionFunc))
        projection = jitterProjectionFunc->Invoke(jitter);
    else
        projection = camera->get_orthographic() ? OrthographicJitterMatrix(camera, jitter) : PerspectiveJitterMatrix(camera, jitter);
    camera->set_projectionMatrix(projection);
    camera->set_useJitteredProjectionMatrixForTransparentRendering(false);
    // The projection needed pixels; the shader and lastJitter get fractions of the image, so half
    // a pixel on a width of 1000 becomes 0.0005. Dividing earlier would all but remove the jitter.
    jitter.x /= float(context->get_Width());
    jitter.y /= float(context->get_Height());
    context->materialCache->Get(Lit(PostNames::TemporalShader))->SetVector(TemporalProperties::Get().jitter, Vector4{jitter.x, jitter.y, 0.0f, 0.0f});
    lastJitter = jitter;
}

void TemporalAntialiasEffect::Render(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
    const TemporalProperties& ids = TemporalProperties::Get();
    Ref<Engine::Material> material = context->materialCache->Get(Lit(PostNames::TemporalShader));
    material->set_shaderKeywords(nullptr);
    const int32_t width = source->get_width(), height = source->get_height();
    // The liveness test comes before the size tests, which would otherwise read a null or
    // destroyed texture. Seeding from the current image keeps stale or wrongly sized content out
    // of the blend.
    if (historyInvalid || !Engine::Object::EngineObjectIsAlive(historyTexture.Get()) || historyTexture->get_width() != width ||
        historyTexture->get_height() != height) {
        if (Engine::Object::EngineObjectIsAlive(historyTexture.Get())) RenderTexture::ReleaseTemporary(historyTexture);
        historyTexture = RenderTexture::GetTemporary(width, height, 0, source->get_format());
        historyTexture->set_name(Lit(PostNames::HistoryTextureName));
        Engine::Graphics::Blit(source, historyTexture, material, HistorySeedPass);
    }
    const TaaValues& taa = config->values.taa;
    material->SetVector(ids.sharpen, Vector4{taa.sharpness, 0.0f, 0.0f, 0.0f});
    material->SetVector(ids.finalBlend, Vector4{taa.stillBlend, taa.movingBlend, MotionAmplification, 0.0f});
    material->SetTexture(ids.mainTexture, source);
    material->SetTexture(ids.history, historyTexture);
    // The old history is read while the new one is written, so they must be two textures.
    Ref<RenderTexture> newHistory = RenderTexture::GetTemporary(width, height, 0, source->get_format());
    newHistory->set_name(Lit(PostNames::HistoryTextureName));
    resolveTargets[0] = destination->get_colorBuffer();
    resolveTargets[1] = newHistory->get_colorBuffer();
    Engine::Graphics::SetRenderTarget(resolveTargets, source->get_depthBuffer());
    PostProcessingUtilities::DrawFullscreenQuad(material, context->camera->get_orthographic() ? OrthographicResolvePass : PerspectiveResolvePass);
    // Only now is the old history free, as the draw above read it. Ownership of the new one passes
    // to the field until the next frame or OnEffectDisable.
    RenderTexture::ReleaseTemporary(historyTexture);
    historyTexture = newHistory;
    historyInvalid = false;
}

// Dropping the reference keeps a later Render from reading or releasing a texture already given
// back. The next use starts at the first jitter point with a fresh history.
void TemporalAntialiasEffect::OnEffectDisable() {
    if (Engine::Object::EngineObjectIsAlive(historyTexture.Get())) RenderTexture::ReleaseTemporary(historyTexture);
    historyTexture = nullptr;
    jitterIndex = 0;
    historyInvalid = true;
}

bool FastApproxAntialiasEffect::IsActive() {
    return config->enabled && config->values.technique == 0 && !context->halted && ShaderAvailable(context, PostNames::FxaaShader, missingShaderReported);
}

void FastApproxAntialiasEffect::Render(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
    const int32_t level = config->values.fxaa.fxaaLevel;
    // The presets are plain arrays without a bounds test of their own, so the level is checked
    // before either is indexed.
    if (level < 0 || level >= EdgePresetCount) zorbel::RaiseIndexOutOfRange();
    Ref<Engine::Material> material = context->materialCache->Get(Lit(PostNames::FxaaShader));
    const EdgeQualityPreset& quality = EdgeQualityPresets[level];
    const EdgeConsolePreset& console = EdgeConsolePresets[level];
    const EdgeProperties& ids = EdgeProperties::Get();
    material->SetVector(ids.quality, Vector4{quality.subpixel, quality.edgeThreshold, quality.edgeThresholdMin, 0.0f});
    material->SetVector(ids.console, Vector4{console.subpixelSpread, console.edgeSharpness, console.edgeThreshold, console.edgeThresholdMin});
    Engine::Graphics::Blit(source, destination, material, 0);
}

ZORBEL_CLASS_BEGIN(TemporalAntialiasEffect, "", "TemporalAntialiasEffect", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(resolveTargets, zorbel::kPrivate)
    ZORBEL_FIELD(jitterIndex, zorbel::kPrivate)
    ZORBEL_FIELD(historyInvalid, zorbel::kPrivate)
    ZORBEL_FIELD(historyTexture, zorbel::kPrivate)
    ZORBEL_FIELD(lastJitter, zorbel::kPrivate)
    ZORBEL_METHOD(RestartHistory, zorbel::kPublic)
    ZORBEL_METHOD(ApplyJitter, zorbel::kPublic)
    ZORBEL_METHOD(Render, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FastApproxAntialiasEffect, "", "FastApproxAntialiasEffect", GameImage)
    ZORBEL_METHOD(Render, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAntialiasEffects(zorbel::ImageBuilder& b) {
    b.Add<TemporalAntialiasEffect>();
    b.Add<FastApproxAntialiasEffect>();
}

}  // namespace Game
