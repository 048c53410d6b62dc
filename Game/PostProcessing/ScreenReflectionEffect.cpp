/*
 * Records the command buffer that adds screen-space reflections to a camera's image.
 * OnEffectEnable must have filled the mip ids before RecordCommands runs, since that method
 * indexes them. RecordCommands first writes settings and camera matrices into the cached material,
 * then queues the passes: normals and roughness, ray march, filtering, the blur chain, resolve and
 * composite. Material values apply at once while buffer commands run later, so anything that
 * changes between passes has to be queued in the buffer itself.
 */
#include "Game/PostProcessing/ScreenReflectionEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"

namespace Game {

using Engine::Vector4;
using Engine::Rendering::CommandBuffer;
using Engine::Rendering::RenderTargetIdentifier;

namespace {
// A width and height of -1 ask GetTemporaryRT for the camera's own pixel size.
constexpr int32_t kCameraTarget = 2, kCameraSize = -1;
constexpr int32_t kPoint = 0, kBilinear = 1, kArgb32 = 0, kHalf4 = 2, kLinearReadWrite = 1;
// These values index PostNames::ReflectionProperties, so both lists must keep the same order and
// length; a role inserted in only one shifts every later property. Two names end in Role because
// the class has static methods called PixelsPerMetre and ProjectionInfo, which would hide plain
// enumerators inside its methods.
enum Role : int32_t {
    RayStepPixels, Additive, UpsampleBilateral, BackfaceMiss, TraceBackfaces, BehindObjects, RayMaxSteps, TraceFlags, HalfResolution,
    HighlightDamping, PixelsPerMetreRole, ScreenEdgeFade, BlurStrength, RayMaxDistance, DistanceFade, RayThickness, ReflectionStrength,
    FresnelAmount, FresnelPower, BufferSize, ScreenSize, InvScreenSize, ProjectionInfoRole, ClipInfo, ProjectToPixel, WorldToCamera,
    CameraToWorld, BlurAxis, MipLevel, NormalRoughness, HitPoint, BlurScratch, FilteredReflection, FinalReflection, FullScratch, RoleCount
};

// Resolves all property names on the first call and keeps the ids in a static table, so later
// calls are only an array read. The role must be below RoleCount, as the index is not checked.
int32_t Id(int32_t role) {
    static const auto ids = [] {
        std::array<int32_t, RoleCount> t{};
        for (int32_t i = 0; i < RoleCount; ++i) t[i] = PostPropertyId(PostNames::ReflectionProperties[i]);
        return t;
    }();
    return ids[role];
}
RenderTargetIdentifier Named(int32_t id) { return RenderTargetIdentifier::FromNameID(id); }
}  // namespace

void ScreenReflectionEffect::ctor() {
    highlightDamping = false;
    behindObjectTracing = true;
    backfaceMiss = false;
    upsampleBilateral = true;
}

bool ScreenReflectionEffect::IsActive() {
    // The shader test stands last, so a disabled effect, a halted context or a camera without a
    // G-buffer never reaches the lookup or its log message.
    return config->enabled && context->get_HasGBuffer() && !context->halted &&
        ShaderAvailable(context, PostNames::ReflectionShader, missingShaderReported);
}

void ScreenReflectionEffect::OnEffectEnable() {
    mipTextures = Managed::System::Array<int32_t>::New(MipCount);
    for (int32_t i = 0; i < MipCount; ++i) mipTextures[i] = PostPropertyId(PostNames::ReflectionMips[i]);
}

Ref<Managed::System::String> ScreenReflectionEffect::CommandBufferName() { return Lit(PostNames::ReflectionBufferName); }

float ScreenReflectionEffect::PixelsPerMetre(int32_t width, float fieldOfView) {
    // Degrees become radians and are then halved. A width of 1920 at 90 degrees gives 1920 / (-2
    // tan 45) = -960.
    return float(width) / (-2.0f * std::tan(fieldOfView / 180.0f * 3.1415927f * 0.5f));
}

Vector4 ScreenReflectionEffect::ClipDistances(float n, float f) {
    // This is the finite result divided by f as f grows without bound: n f / f = n, (n - f) / f =
    // -1 and f / f = 1. Computing it directly avoids infinite components. With n = 0.5 and f = 100
    // the finite branch gives (50, -99.5, 100, 0).
    if (f == std::numeric_limits<float>::infinity()) return Vector4{n, -1.0f, 1.0f, 0.0f};
    return Vector4{n * f, n - f, f, 0.0f};
}

// x and y are steps per pixel, z and w the values at pixel zero. With a width of 1920, item 0 at 1
// and item 2 at 0, x is -2/1920 and z is 1, so x * pixel + z runs from 1 at the left edge to -1 at
// the right. Items 0 and 5 are divisors and must not be zero.
Vector4 ScreenReflectionEffect::ProjectionInfo(const Engine::Matrix4x4& p, int32_t width, int32_t height) {
    return Vector4{-2.0f / (float(width) * p.get_Item(0)), -2.0f / (float(height) * p.get_Item(5)), (1.0f - p.get_Item(2)) / p.get_Item(0),
        (1.0f + p.get_Item(6)) / p.get_Item(5)};
}

void ScreenReflectionEffect::RecordCommands(Ref<CommandBuffer> cb) {
    const ScreenReflectionValues& s = config->values;
    Ref<Engine::Camera> camera = context->camera;
    const int32_t w = context->get_Width(), h = context->get_Height();
    // Any mode but full resolution halves the buffers.
    const int32_t d = s.resolutionMode != 0 ? 2 : 1;
    // Integer division drops an odd pixel: a height of 1081 gives 540 at half resolution.
    const int32_t rw = w / d, rh = h / d;
    Ref<Engine::Material> m = context->materialCache->Get(Lit(PostNames::ReflectionShader));

    m->SetInt(Id(RayStepPixels), s.rayStepPixels);
    m->SetInt(Id(Additive), s.blendMode == 1 ? 1 : 0);
    m->SetInt(Id(UpsampleBilateral), upsampleBilateral ? 1 : 0);
    m->SetInt(Id(BackfaceMiss), backfaceMiss ? 1 : 0);
    m->SetInt(Id(TraceBackfaces), s.traceBackfaces ? 1 : 0);
    m->SetInt(Id(BehindObjects), behindObjectTracing ? 1 : 0);
    m->SetInt(Id(RayMaxSteps), s.rayMaxSteps);
    m->SetInt(Id(TraceFlags), 0);
    m->SetInt(Id(HalfResolution), d == 2 ? 1 : 0);
    m->SetInt(Id(HighlightDamping), highlightDamping ? 1 : 0);
    m->SetFloat(Id(PixelsPerMetreRole), PixelsPerMetre(w, camera->get_fieldOfView()));
    m->SetFloat(Id(ScreenEdgeFade), s.screenEdgeFade);
    m->SetFloat(Id(BlurStrength), s.blurStrength);
    m->SetFloat(Id(RayMaxDistance), s.rayMaxDistance);
    m->SetFloat(Id(DistanceFade), s.distanceFade);
    m->SetFloat(Id(RayThickness), s.rayThickness);
    m->SetFloat(Id(ReflectionStrength), s.reflectionStrength);
    m->SetFloat(Id(FresnelAmount), s.fresnelAmount);
    m->SetFloat(Id(FresnelPower), s.fresnelPower);

    const Engine::Matrix4x4 p = camera->get_projectionMatrix();
    m->SetVector(Id(ProjectionInfoRole), ScreenReflectionEffect::ProjectionInfo(p, w, h));
    m->SetVector(Id(ClipInfo), ClipDistances(camera->get_nearClipPlane(), camera->get_farClipPlane()));
    m->SetVector(Id(BufferSize), Vector4{float(rw), float(rh), 0.0f, 0.0f});
    m->SetVector(Id(ScreenSize), Vector4{float(w), float(h), 0.0f, 0.0f});
    m->SetVector(Id(InvScreenSize), Vector4{1.0f / float(w), 1.0f / float(h), 0.0f, 0.0f});
    // Scales and shifts clip space so that the divide by w yields pixels: x from -1 to 1 becomes 0
    // to the width. At 1920 wide, x = 0 lands on 960. The full-size w and h are used here even
    // when the buffers are halved.
    Engine::Matrix4x4 toPixels = Engine::Matrix4x4::get_identity();
    toPixels.m00 = float(w) / 2.0f;
    toPixels.m03 = float(w) / 2.0f;
    toPixels.m11 = float(h) / 2.0f;
    toPixels.m13 = float(h) / 2.0f;
    m->SetMatrix(Id(ProjectToPixel), toPixels * p);
    Engine::Matrix4x4 worldToCamera = camera->get_worldToCameraMatrix();
    m->SetMatrix(Id(WorldToCamera), worldToCamera);
    m->SetMatrix(Id(CameraToWorld), worldToCamera.get_inverse());

    const int32_t format = context->get_HdrEnabled() ? kHalf4 : kArgb32;
    // Each at least a pixel, so that a small frame's last levels never become camera-sized.
    const auto level = [](int32_t size, int32_t i) { return std::max(1, size >> i); };
    cb->GetTemporaryRT(Id(NormalRoughness), kCameraSize, kCameraSize, 0, kPoint, kArgb32, kLinearReadWrite);
    cb->GetTemporaryRT(Id(HitPoint), rw, rh, 0, kBilinear, kHalf4, kLinearReadWrite);
    // For a 960 by 540 buffer the five levels are 960x540, 480x270, 240x135, 120x67 and 60x33.
    for (int32_t i = 0; i < MipCount; ++i) cb->GetTemporaryRT(mipTextures[i], level(rw, i), level(rh, i), 0, kBilinear, format);
    cb->GetTemporaryRT(Id(FilteredReflection), rw, rh, 0, upsampleBilateral ? kPoint : kBilinear, format);
    cb->GetTemporaryRT(Id(FinalReflection), rw, rh, 0, kPoint, format);

    const RenderTargetIdentifier cameraTarget = RenderTargetIdentifier::FromType(kCameraTarget);
    cb->Blit(cameraTarget, Named(Id(NormalRoughness)), m, NormalRoughnessPass);
    cb->Blit(cameraTarget, Named(Id(HitPoint)), m, RayMarchPass);
    cb->Blit(cameraTarget, Named(Id(FilteredReflection)), m, FilteredPass);
    cb->Blit(Named(Id(FilteredReflection)), Named(mipTextures[0]), m, FirstMipPass);
    // Each level is made from the one above it. The horizontal blur also shrinks the image to the
    // new size, and the vertical blur then works at that size. The scratch texture is taken and
    // released inside the loop because its size differs per level under the same id.
    for (int32_t i = 1; i < MipCount; ++i) {
        cb->GetTemporaryRT(Id(BlurScratch), level(rw, i), level(rh, i), 0, kBilinear, format);
        // Axis and level are queued as globals. Set on the material, they would all hold the last
        // iteration's values by the time the buffer runs.
        cb->SetGlobalVector(Id(BlurAxis), Vector4{1.0f, 0.0f, 0.0f, 0.0f});
        cb->SetGlobalFloat(Id(MipLevel), float(i - 1));
        cb->Blit(Named(mipTextures[i - 1]), Named(Id(BlurScratch)), m, BlurPass);
        cb->SetGlobalVector(Id(BlurAxis), Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        cb->Blit(Named(Id(BlurScratch)), Named(mipTextures[i]), m, BlurPass);
        cb->ReleaseTemporaryRT(Id(BlurScratch));
    }
    cb->Blit(Named(mipTextures[0]), Named(Id(FinalReflection)), m, ResolvePass);
    // The composite reads the camera's image, so it cannot write to it in the same pass; it draws
    // into a scratch copy that is then blitted back.
    cb->GetTemporaryRT(Id(FullScratch), camera->get_pixelWidth(), camera->get_pixelHeight(), 0, kBilinear, format);
    cb->Blit(cameraTarget, Named(Id(FullScratch)), m, CompositePass);
    cb->Blit(Named(Id(FullScratch)), cameraTarget);
    cb->ReleaseTemporaryRT(Id(FullScratch));
}

ZORBEL_CLASS_BEGIN(ScreenReflectionEffect, "", "ScreenReflectionEffect", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(highlightDamping, zorbel::kPrivate)
    ZORBEL_FIELD(behindObjectTracing, zorbel::kPrivate)
    ZORBEL_FIELD(backfaceMiss, zorbel::kPrivate)
    ZORBEL_FIELD(upsampleBilateral, zorbel::kPrivate)
    ZORBEL_FIELD(mipTextures, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterScreenReflectionEffect(zorbel::ImageBuilder& b) { b.Add<ScreenReflectionEffect>(); }

}  // namespace Game
