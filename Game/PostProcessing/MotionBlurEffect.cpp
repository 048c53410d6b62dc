/*
 * Records motion blur into a command buffer by two techniques that can run alone or together.
 * RecordCommands chooses: a shutter angle above 0 runs the velocity reconstruction, which shrinks
 * motion vectors into tiles of the strongest movement and then smears along them; a history blend
 * above 0 mixes in earlier frames held in a ring of BlendFrame slots. With both on, the history
 * works on the velocity-blurred image. The helper objects are created on first use, and the
 * history textures live across frames until Dispose releases them.
 */
#include "Game/PostProcessing/MotionBlurEffect.h"

#include <algorithm>
#include <cmath>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"

namespace Game {

using Engine::RenderTexture;
using Engine::Rendering::CommandBuffer;
using Engine::Rendering::RenderTargetIdentifier;
using P = MotionBlurProperties;

namespace {
constexpr int32_t kCameraTarget = 2;
constexpr int32_t kArgb32 = 0, kHalf4 = 2, kDefaultFormat = 7, kArgb2101010 = 8, kDefaultHdrFormat = 9, kHalf2 = 13,
                  kSingleByte = 16;
constexpr int32_t kPoint = 0, kLinearReadWrite = 1;
// The raw history's formats, best first: half floats keep a bright frame, 10 bits keep more than 8.
constexpr int32_t kRawHistoryFormats[] = {kHalf4, kArgb2101010, kArgb32};

RenderTargetIdentifier Named(int32_t id) { return RenderTargetIdentifier::FromNameID(id); }
// Looks up a shader property id by its role in the shared table.
int32_t Id(int32_t role) { return P::Get().ids[role]; }

// Every blit of the blur first points the main texture at its source.
void BlitFrom(Ref<CommandBuffer> cb, RenderTargetIdentifier source, RenderTargetIdentifier destination, Ref<Engine::Material> material,
    int32_t pass) {
    cb->SetGlobalTexture(Id(P::MainTexture), source);
    cb->Blit(source, destination, material, pass);
}
}  // namespace

const MotionBlurProperties& MotionBlurProperties::Get() {
    static const MotionBlurProperties table = [] {
        MotionBlurProperties t{};
        // Names and roles are paired by index, so PostNames::MotionBlurProperties must keep the
        // order of the role constants.
        for (int32_t i = 0; i < Count; ++i) t.ids[i] = PostPropertyId(PostNames::MotionBlurProperties[i]);
        return t;
    }();
    return table;
}

// Sizes the blur from the image height. 1080 rows give maxBlur 54, tileSize 56 (54 rounded up to a
// multiple of 8), an offset of -3 and a loop of 7. At 20 rows they are 1, 8, 0 and 1.
VelocityBlurSizes VelocityBlurSizes::For(int32_t height) {
    // At least one pixel: below 20 rows the 5 % would be 0 and its reciprocal infinite.
    const int32_t maxBlur = std::max(1, height * 5 / 100);
    const int32_t tileSize = ((maxBlur - 1) / 8 + 1) * 8;
    // A tile spans tileSize / 8 texels of the eighth-size texture; the offset steps back half that
    // span, so 7 samples run from -3 to 3 around the centre.
    return {maxBlur, tileSize, float(tileSize / 8 - 1) * -0.5f, tileSize / 8};
}

// Halved and kept within 1 to 64: 10 samples give 5 loops, 1 gives 1 instead of 0, and 200 gives
// 64.
int32_t VelocityBlurSizes::LoopCount(int32_t sampleCount) { return std::clamp(sampleCount / 2, 1, 64); }

void MotionBlurReconstruction::ctor() {
    // Without two half floats the tiles fall back to four, then to 8 bits, rather than to a texture that is never made.
    tileFormat = Engine::SystemInfo::SupportsRenderTextureFormat(kHalf2) ? kHalf2
        : Engine::SystemInfo::SupportsRenderTextureFormat(kHalf4)        ? kHalf4
                                                                         : kArgb32;
    velocityFormat = Engine::SystemInfo::SupportsRenderTextureFormat(kArgb2101010) ? kArgb2101010 : kArgb32;
}

bool MotionBlurReconstruction::DeviceSupported() { return Engine::SystemInfo::get_supportsMotionVectors(); }

// Records the whole chain: velocity, three halvings, one reduction to tiles, the neighbour
// maximum, then the reconstruction from source to destination. Each intermediate is released as
// soon as its last reader is recorded, which keeps few of them alive at once. Source and
// destination must be different targets.
void MotionBlurReconstruction::RecordVelocityBlur(Ref<PostProcessingContext> context, Ref<CommandBuffer> cb, MotionBlurValues values,
    RenderTargetIdentifier source, RenderTargetIdentifier destination, Ref<Engine::Material> material) {
    const int32_t w = context->get_Width(), h = context->get_Height();
    const VelocityBlurSizes sizes = VelocityBlurSizes::For(h);
    const auto temporary = [&](int32_t role, int32_t width, int32_t height, int32_t format) {
        // Small images would divide down to 0, so each side is at least one pixel.
        cb->GetTemporaryRT(Id(role), std::max(1, width), std::max(1, height), 0, kPoint, format, kLinearReadWrite);
    };
    // The shutter angle becomes a fraction of a full turn: 180 degrees scale the velocity by 0.5.
    cb->SetGlobalFloat(Id(P::VelocityScale), values.shutterAngle / 360.0f);
    cb->SetGlobalFloat(Id(P::MaxBlurRadius), float(sizes.maxBlur));
    cb->SetGlobalFloat(Id(P::RcpMaxBlurRadius), 1.0f / float(sizes.maxBlur));

    temporary(P::VelocityTexture, w, h, velocityFormat);
    cb->Blit(nullptr, Named(Id(P::VelocityTexture)), material, VelocityPass);
    temporary(P::Tile2, w / 2, h / 2, tileFormat);
    // The first reduction has its own pass because it reads the velocity texture, whose format is
    // chosen separately from the tiles'.
    BlitFrom(cb, Named(Id(P::VelocityTexture)), Named(Id(P::Tile2)), material, FirstTilePass);
    temporary(P::Tile4, w / 4, h / 4, tileFormat);
    BlitFrom(cb, Named(Id(P::Tile2)), Named(Id(P::Tile4)), material, TilePass);
    cb->ReleaseTemporaryRT(Id(P::Tile2));
    temporary(P::Tile8, w / 8, h / 8, tileFormat);
    BlitFrom(cb, Named(Id(P::Tile4)), Named(Id(P::Tile8)), material, TilePass);
    cb->ReleaseTemporaryRT(Id(P::Tile4));

    cb->SetGlobalVector(Id(P::TileMaxOffset), Engine::Vector4{sizes.tileMaxOffset, sizes.tileMaxOffset, 0.0f, 0.0f});
    cb->SetGlobalFloat(Id(P::TileMaxLoop), float(sizes.tileMaxLoop));
    // At 1920 x 1080 with tiles of 56 this is 34 x 19, the integer divisions dropping the
    // remainder.
    temporary(P::TileTexture, w / sizes.tileSize, h / sizes.tileSize, tileFormat);
    BlitFrom(cb, Named(Id(P::Tile8)), Named(Id(P::TileTexture)), material, TileMaxPass);
    cb->ReleaseTemporaryRT(Id(P::Tile8));
    temporary(P::NeighbourMax, w / sizes.tileSize, h / sizes.tileSize, tileFormat);
    BlitFrom(cb, Named(Id(P::TileTexture)), Named(Id(P::NeighbourMax)), material, NeighbourMaxPass);
    cb->ReleaseTemporaryRT(Id(P::TileTexture));

    cb->SetGlobalFloat(Id(P::LoopCount), float(VelocityBlurSizes::LoopCount(values.sampleCount)));
    BlitFrom(cb, source, destination, material, ReconstructionPass);
    // The velocity texture is held this long because it is not released with the tiles: the
    // full-size velocity and the neighbour maximum stay available to the reconstruction pass.
    cb->ReleaseTemporaryRT(Id(P::VelocityTexture));
    cb->ReleaseTemporaryRT(Id(P::NeighbourMax));
}

// The weight decays exponentially with the frame's age. At strength 0.5 the rate is 48, so a frame
// 1/60 s old weighs exp(-0.8), about 0.45; at strength 1 it weighs about 0.77.
float BlendFrame::HistoryWeight(float strength, float currentTime) {
    // A time of 0 marks a slot that has not been stored yet, which must not contribute.
    if (Engine::Mathf::Approximately(time, 0.0f)) return 0.0f;
    return std::exp((time - currentTime) * Engine::Mathf::Lerp(80.0f, 16.0f, strength));
}

void BlendFrame::Release() {
    if (!zorbel::IsNull(lumaBuffer)) RenderTexture::ReleaseTemporary(lumaBuffer);
    if (!zorbel::IsNull(chromaBuffer)) RenderTexture::ReleaseTemporary(chromaBuffer);
    // Cleared so that a second Release, or the one at the start of the next store, does not hand
    // the same textures back twice.
    lumaBuffer = nullptr;
    chromaBuffer = nullptr;
}

// Splits the image into two single-byte textures written in one draw, replacing whatever the slot
// held. The textures are engine temporaries because they must survive until later frames blend
// them.
void BlendFrame::StoreCompressed(Ref<CommandBuffer> cb, RenderTargetIdentifier source, int32_t width, int32_t height,
    Ref<Engine::Material> material) {
    Release();
    lumaBuffer = RenderTexture::GetTemporary(width, height, 0, Engine::RenderTextureFormat(kSingleByte), Engine::RenderTextureReadWrite::Linear);
    chromaBuffer = RenderTexture::GetTemporary(width, height, 0, Engine::RenderTextureFormat(kSingleByte), Engine::RenderTextureReadWrite::Linear);
    lumaBuffer->set_filterMode(Engine::FilterMode::Point);
    chromaBuffer->set_filterMode(Engine::FilterMode::Point);
    if (zorbel::IsNull(targets)) targets = Managed::System::Array<RenderTargetIdentifier>::New(2);
    // The array is reused between stores, but its entries must be set again because the textures
    // are new each time.
    targets[0] = RenderTargetIdentifier::FromTexture(lumaBuffer);
    targets[1] = RenderTargetIdentifier::FromTexture(chromaBuffer);
    cb->SetGlobalTexture(Id(P::MainTexture), source);
    cb->SetRenderTarget(targets, RenderTargetIdentifier::FromTexture(lumaBuffer));
    // A mesh draw is used because both targets bound above are to be filled at once, whereas the
    // blits here name a single destination.
    cb->DrawMesh(PostProcessingUtilities::get_FullscreenQuad(), Engine::Matrix4x4::get_identity(), material, 0, FrameBlender::CompressedRecordPass);
    // Stamps the slot; HistoryWeight measures the frame's age from this.
    time = Engine::Time::get_time();
}

void BlendFrame::StoreRaw(Ref<CommandBuffer> cb, RenderTargetIdentifier source, int32_t width, int32_t height, int32_t format) {
    Release();
    // Without compression the whole image goes into lumaBuffer, and chromaBuffer stays null after
    // the Release above.
    lumaBuffer = RenderTexture::GetTemporary(width, height, 0, Engine::RenderTextureFormat(format));
    lumaBuffer->set_filterMode(Engine::FilterMode::Point);
    cb->SetGlobalTexture(Id(P::MainTexture), source);
    cb->Blit(source, RenderTargetIdentifier::FromTexture(lumaBuffer));
    time = Engine::Time::get_time();
}

void FrameBlender::ctor() {
    // Compression needs the single-byte format and at least two render targets, since luma and
    // chroma are written together.
    compressHistory = Engine::SystemInfo::SupportsRenderTextureFormat(kSingleByte) && Engine::SystemInfo::get_supportedRenderTargetCount() > 1;
    rawFormat = kDefaultFormat;
    for (int32_t format : kRawHistoryFormats)
        if (Engine::SystemInfo::SupportsRenderTextureFormat(format)) {
            // The list is ordered best first, so the search stops at the first supported format;
            // with none, rawFormat keeps the default set above.
            rawFormat = format;
            break;
        }
    frames = Managed::System::Array<BlendFrame>::New(FrameCount);
    lastRecordedFrame = 0;
}

void FrameBlender::RecordFrame(Ref<CommandBuffer> cb, RenderTargetIdentifier source, int32_t width, int32_t height,
    Ref<Engine::Material> material) {
    const int32_t n = Engine::Time::get_frameCount();
    // A second recording within the same frame is ignored, so a slot is not replaced by another
    // image of the same moment.
    if (n == lastRecordedFrame) return;
    // Taken by reference: the store changes the slot itself, and with a copy the array would lose
    // track of the new textures.
    BlendFrame& frame = frames[n % FrameCount];
    if (compressHistory)
        frame.StoreCompressed(cb, source, width, height, material);
    else
        frame.StoreRaw(cb, source, width, height, rawFormat);
    lastRecordedFrame = n;
}

void FrameBlender::BlendHistory(Ref<CommandBuffer> cb, float strength, RenderTargetIdentifier source, RenderTargetIdentifier destination,
    Ref<Engine::Material> material) {
    const float t = Engine::Time::get_time();
    const int32_t n = Engine::Time::get_frameCount();
    for (int32_t k = 1; k <= FrameCount; ++k) {
        // k = 1 is the slot of the previous frame number, larger k lie further back. At k =
        // FrameCount the index is n % FrameCount, the very slot RecordFrame replaces this frame,
        // so blending has to be recorded first.
        BlendFrame& frame = frames[(n + FrameCount - k) % FrameCount];
        // The luma, chroma and weight ids each take FrameCount consecutive roles in the table,
        // addressed from the first one.
        cb->SetGlobalTexture(Id(P::HistoryLuma + k - 1), RenderTargetIdentifier::FromTexture(frame.lumaBuffer));
        cb->SetGlobalTexture(Id(P::HistoryChroma + k - 1), RenderTargetIdentifier::FromTexture(frame.chromaBuffer));
        cb->SetGlobalFloat(Id(P::HistoryWeight + k - 1), frame.HistoryWeight(strength, t));
    }
    // The pass must match how the slots were stored, so it depends on the same flag RecordFrame
    // uses.
    BlitFrom(cb, source, destination, material, compressHistory ? CompressedBlendPass : RawBlendPass);
}

void FrameBlender::Dispose() {
    // Releases the textures but keeps the slots, so the blender can record again afterwards.
    for (int32_t i = 0; i < FrameCount; ++i) frames[i].Release();
}

bool MotionBlurEffect::IsActive() {
    const MotionBlurValues& v = config->values;
    // Velocity blur counts only on a device with motion vectors; frame blending needs none, so it
    // can keep the effect active by itself.
    const bool technique = (v.shutterAngle > 0.0f && MotionBlurReconstruction::DeviceSupported()) || v.historyBlend > 0.0f;
    return config->enabled && technique && Engine::SystemInfo::get_graphicsDeviceType() != OpenGLES2 && !context->halted &&
        ShaderAvailable(context, PostNames::MotionBlurShader, missingShaderReported) &&
        ShaderAvailable(context, PostNames::CopyShader, missingShaderReported);
}

Ref<Managed::System::String> MotionBlurEffect::CommandBufferName() { return Lit(PostNames::MotionBlurBufferName); }

// The blender object stays for reuse; only its textures go.
void MotionBlurEffect::OnEffectDisable() {
    if (!zorbel::IsNull(frameBlender)) frameBlender->Dispose();
}

void MotionBlurEffect::RestartHistory() {
    if (!zorbel::IsNull(frameBlender)) frameBlender->Dispose();
    // Dropping the object, unlike OnEffectDisable, makes Blender() build a new one whose empty
    // slots have time 0 and so weigh nothing.
    frameBlender = nullptr;
}

Ref<MotionBlurReconstruction> MotionBlurEffect::Reconstruction() {
    // Created on first use, so the format queries in its constructor run once for this effect.
    if (zorbel::IsNull(reconstruction)) reconstruction = zorbel::New<MotionBlurReconstruction>();
    return reconstruction;
}

Ref<FrameBlender> MotionBlurEffect::Blender() {
    if (zorbel::IsNull(frameBlender)) frameBlender = zorbel::New<FrameBlender>();
    return frameBlender;
}

void MotionBlurEffect::RecordCommands(Ref<CommandBuffer> cb) {
    // Skips exactly one recording. It returns before the copy texture is requested, so there is
    // nothing to release.
    if (skipNextRecord) {
        skipNextRecord = false;
        return;
    }
    const MotionBlurValues& v = config->values;
    Ref<Engine::Material> blur = context->materialCache->Get(Lit(PostNames::MotionBlurShader));
    Ref<Engine::Material> copy = context->materialCache->Get(Lit(PostNames::CopyShader));
    const int32_t format = context->get_HdrEnabled() ? kDefaultHdrFormat : kDefaultFormat;
    const int32_t w = context->get_Width(), h = context->get_Height();
    const RenderTargetIdentifier camera = RenderTargetIdentifier::FromType(kCameraTarget);
    const RenderTargetIdentifier copyTexture = Named(Id(P::CopyTexture));
    cb->GetTemporaryRT(Id(P::CopyTexture), w, h, 0, kPoint, format);
    // No plain copy is needed here, because the reconstruction itself writes the copy texture from
    // the camera image.
    if (v.shutterAngle > 0.0f && v.historyBlend > 0.0f) {
        // The history receives the velocity-blurred image.
        Reconstruction()->RecordVelocityBlur(context, cb, v, camera, copyTexture, blur);
        Blender()->BlendHistory(cb, v.historyBlend, copyTexture, camera, blur);
        // The stored image is the one from before blending, so old frames do not feed back into
        // the history and linger.
        Blender()->RecordFrame(cb, copyTexture, w, h, blur);
    } else if (v.shutterAngle > 0.0f) {
        // The camera is the final destination, so its image is copied first to give the
        // reconstruction a separate source.
        BlitFrom(cb, camera, copyTexture, copy, 0);
        Reconstruction()->RecordVelocityBlur(context, cb, v, copyTexture, camera, blur);
    } else if (v.historyBlend > 0.0f) {
        BlitFrom(cb, camera, copyTexture, copy, 0);
        Blender()->BlendHistory(cb, v.historyBlend, copyTexture, camera, blur);
        Blender()->RecordFrame(cb, copyTexture, w, h, blur);
    }
    // Shared by the three branches, and placed after them because each still reads the copy in its
    // last commands.
    cb->ReleaseTemporaryRT(Id(P::CopyTexture));
}

ZORBEL_CLASS_BEGIN(MotionBlurReconstruction, "", "MotionBlurReconstruction", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(tileFormat, zorbel::kPublic)
    ZORBEL_FIELD(velocityFormat, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(BlendFrame, "", "BlendFrame", GameImage)
    ZORBEL_FIELD(lumaBuffer, zorbel::kPublic)
    ZORBEL_FIELD(chromaBuffer, zorbel::kPublic)
    ZORBEL_FIELD(time, zorbel::kPublic)
    ZORBEL_FIELD(targets, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FrameBlender, "", "FrameBlender", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(compressHistory, zorbel::kPublic)
    ZORBEL_FIELD(rawFormat, zorbel::kPublic)
    ZORBEL_FIELD(frames, zorbel::kPublic)
    ZORBEL_FIELD(lastRecordedFrame, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MotionBlurEffect, "", "MotionBlurEffect", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(reconstruction, zorbel::kPrivate)
    ZORBEL_FIELD(frameBlender, zorbel::kPrivate)
    ZORBEL_FIELD(skipNextRecord, zorbel::kPrivate)
    ZORBEL_METHOD(RestartHistory, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterMotionBlurEffect(zorbel::ImageBuilder& b) {
    b.Add<MotionBlurReconstruction>();
    b.Add<BlendFrame>();
    b.Add<FrameBlender>();
    b.Add<MotionBlurEffect>();
}

}  // namespace Game
