/*
 * Records the command buffer that replaces the camera image with a debug view chosen by the
 * config's mode: 1 for depth, 2 for normals, 3 for motion vectors. RecordCommands picks the shader
 * pass and then halts the context, which makes effects that test the halted flag report themselves
 * inactive. The motion view is composed in temporary targets and can overlay arrows from a
 * MotionArrowGrid, which EnsureArrows rebuilds only when its row or column count changes.
 * OnEffectDisable destroys that mesh.
 */
#include "Game/PostProcessing/DebugViewsEffect.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Displays.h"

namespace Game {

using Engine::Rendering::CommandBuffer;
using Engine::Rendering::RenderTargetIdentifier;
using Managed::System::Collections::Generic::List;

namespace {
constexpr int32_t kCameraTarget = 2;
constexpr int32_t kBilinear = 1;
constexpr int32_t kDontSaveHideFlags = 52;
// Pass indices of the debug shader, which must follow the order of the passes in it.
constexpr int32_t kDepthPass = 0, kNormalsPass = 1, kMotionBackgroundPass = 2, kMotionImagePass = 3, kArrowPass = 4;
constexpr int32_t kVerticesPerArrow = 6;
// Shaft, then the two barbs, as three line segments.
constexpr Engine::Vector3 kArrow[kVerticesPerArrow] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
    {-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};

}  // namespace

const DebugViewsProperties& DebugViewsProperties::Get() {
    // Filled by position, so the names must follow the field order of the struct. The two
    // temporary target ids also serve as names for GetTemporaryRT and ReleaseTemporaryRT.
    static const DebugViewsProperties ids{PostPropertyId(PostNames::DepthScale), PostPropertyId(PostNames::FirstTemporaryTarget), PostPropertyId(PostNames::Opacity),
        PostPropertyId(PostNames::MainTexture), PostPropertyId(PostNames::SecondTemporaryTarget), PostPropertyId(PostNames::Amplitude), PostPropertyId(PostNames::ArrowScale)};
    return ids;
}

// Vertex positions are the same in every cell; only the texture coordinate tells the arrows apart.
// A grid of 42 x 24 cells holds 42 * 24 * 6 = 6048 vertices.
void MotionArrowGrid::Build(int32_t gridColumns, int32_t gridRows) {
    const int32_t count = gridColumns * gridRows * kVerticesPerArrow;
    Ref<List<Engine::Vector3>> vertices = zorbel::New<List<Engine::Vector3>>(count);
    Ref<List<Engine::Vector2>> uvs = zorbel::New<List<Engine::Vector2>>(count);
    for (int32_t r = 0; r < gridRows; ++r)
        for (int32_t c = 0; c < gridColumns; ++c) {
            // The half steps give the cell's centre: with 42 columns and 24 rows the first cell
            // gets about (0.012, 0.021).
            const Engine::Vector2 uv{(c + 0.5f) / gridColumns, (r + 0.5f) / gridRows};
            for (const Engine::Vector3& vertex : kArrow) {
                vertices->Add(vertex);
                uvs->Add(uv);
            }
        }
    Ref<Managed::System::Array<int32_t>> indices = Managed::System::Array<int32_t>::New(count);
    // No vertices are shared, so the indices simply count up and each consecutive pair forms one
    // line segment.
    for (int32_t i = 0; i < count; ++i) indices[i] = i;
    lineMesh = zorbel::New<Engine::Mesh>();
    lineMesh->set_hideFlags(kDontSaveHideFlags);
    lineMesh->SetVertices(vertices);
    lineMesh->SetUVs(0, uvs);
    // A new mesh has no sub-mesh yet; an empty triangle list makes the one the lines go into.
    lineMesh->set_triangles(Managed::System::Array<int32_t>::New(0));
    lineMesh->SetIndices(indices, Engine::MeshTopology::Lines, 0);
    // Passing true gives up the readable copy of the mesh data, so a different grid needs a new
    // mesh. It must come after all vertex and index calls.
    lineMesh->UploadMeshData(true);
    columns = gridColumns;
    rows = gridRows;
}

void MotionArrowGrid::Clear() {
    // The column and row counts keep their old values, which is why EnsureArrows tests the mesh as
    // well.
    PostProcessingUtilities::Destroy(lineMesh);
    lineMesh = nullptr;
}

bool DebugViewsEffect::IsActive() {
    const int32_t mode = config->values.mode;
    // The shader is asked for only once one of the three views is chosen.
    return (mode == 1 || mode == 2 || mode == 3) && ShaderAvailable(context, PostNames::DebugShader, missingShaderReported);
}

int32_t DebugViewsEffect::DepthModesNeeded() {
    // The results are bit flags, so the motion view's 1 | 4 asks for two kinds of texture at once.
    switch (config->values.mode) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 1 | 4;
        default: return 0;
    }
}

int32_t DebugViewsEffect::CommandEvent() {
    return config->values.mode == 3 ? BeforeImageEffectsOpaqueEvent : BeforeImageEffectsEvent;
}

Ref<Managed::System::String> DebugViewsEffect::CommandBufferName() { return Lit(PostNames::DebugBufferName); }

void DebugViewsEffect::RecordCommands(Ref<CommandBuffer> cb) {
    Ref<Engine::Material> material = context->materialCache->Get(Lit(PostNames::DebugShader));
    // Clears keywords left on the cached material, so the G-buffer keyword is on only when the
    // context has one now.
    material->set_shaderKeywords(nullptr);
    if (context->get_HasGBuffer()) material->EnableKeyword(Lit(PostNames::GBufferKeyword));
    const DebugViewsProperties& ids = DebugViewsProperties::Get();
    const RenderTargetIdentifier camera = RenderTargetIdentifier::FromType(kCameraTarget);
    switch (config->values.mode) {
        case 3:
            RecordMotionView(cb, material);
            break;
        case 2:
            cb->Blit(nullptr, camera, material, kNormalsPass);
            break;
        case 1:
            // The shader receives the reciprocal: a depth scale of 4 is passed as 0.25.
            cb->SetGlobalFloat(ids.depthScale, 1.0f / config->values.depth.depthScale);
            cb->Blit(nullptr, camera, material, kDepthPass);
            break;
        default:
            break;
    }
    // Effects such as bloom and colour grading test the halted flag in IsActive, so this has to
    // run before they are asked.
    context->Halt();
}

// The commands run later, in the order recorded. Opacity and amplitude therefore go in as global
// commands before each draw; setting them on the material would leave only the last values for all
// passes.
void DebugViewsEffect::RecordMotionView(Ref<CommandBuffer> cb, Ref<Engine::Material> material) {
    const DebugMotionValues& motion = config->values.motionVectors;
    const DebugViewsProperties& ids = DebugViewsProperties::Get();
    const RenderTargetIdentifier camera = RenderTargetIdentifier::FromType(kCameraTarget);
    const int32_t w = context->get_Width(), h = context->get_Height();
    // Tracks the temporary target that holds the newest image, so that the arrows, the final copy
    // and the release work with or without the flow image pass.
    int32_t current = ids.firstTarget;
    cb->GetTemporaryRT(ids.firstTarget, w, h, 0, kBilinear);
    cb->SetGlobalFloat(ids.opacity, motion.backgroundOpacity);
    cb->SetGlobalTexture(ids.mainTexture, camera);
    cb->Blit(camera, RenderTargetIdentifier::FromNameID(ids.firstTarget), material, kMotionBackgroundPass);
    if (motion.flowImageOpacity > 0.0f && motion.flowImageGain > 0.0f) {
        cb->GetTemporaryRT(ids.secondTarget, w, h, 0, kBilinear);
        cb->SetGlobalFloat(ids.opacity, motion.flowImageOpacity);
        cb->SetGlobalFloat(ids.amplitude, motion.flowImageGain);
        cb->SetGlobalTexture(ids.mainTexture, RenderTargetIdentifier::FromNameID(current));
        cb->Blit(RenderTargetIdentifier::FromNameID(current), RenderTargetIdentifier::FromNameID(ids.secondTarget), material, kMotionImagePass);
        // The first target has been read by the blit above and is no longer needed; from here the
        // second one is current.
        cb->ReleaseTemporaryRT(current);
        current = ids.secondTarget;
    }
    // EnsureArrows comes last, so no mesh is built for invisible arrows, and its success
    // guarantees a row count above 0 for the division below.
    if (motion.arrowOpacity > 0.0f && motion.arrowGain > 0.0f && EnsureArrows()) {
        const float rowStep = 1.0f / motion.arrowRows;
        // The h / w factor keeps the arrows' proportions on screen: 24 rows at 1920 x 1080 give
        // about (0.0234, 0.0417).
        cb->SetGlobalVector(ids.arrowScale, Engine::Vector4{rowStep * h / w, rowStep, 0.0f, 0.0f});
        cb->SetGlobalFloat(ids.opacity, motion.arrowOpacity);
        cb->SetGlobalFloat(ids.amplitude, motion.arrowGain);
        // Draws into the target bound by the latest blit, which is the current one, so it must
        // stay between those blits and the final copy.
        cb->DrawMesh(arrows->lineMesh, Engine::Matrix4x4::get_identity(), material, 0, kArrowPass);
    }
    cb->SetGlobalTexture(ids.mainTexture, RenderTargetIdentifier::FromNameID(current));
    cb->Blit(RenderTargetIdentifier::FromNameID(current), camera);
    cb->ReleaseTemporaryRT(current);
}

bool DebugViewsEffect::EnsureArrows() {
    const int32_t rows = config->values.motionVectors.arrowRows;
    const int32_t sw = Engine::Screen::get_width(), sh = Engine::Screen::get_height();
    // A zero height (or no rows) has no grid: no arrows rather than a division error every frame.
    if (sh <= 0 || rows <= 0) return false;
    if (zorbel::IsNull(arrows)) arrows = zorbel::New<MotionArrowGrid>();
    // The column count follows the screen's aspect, rounded down: 24 rows at 1920 x 1080 give 42.
    // The 64-bit product avoids overflow for large row counts.
    const int32_t columns = static_cast<int32_t>((int64_t(rows) * sw) / sh);
    // Resizing to 1280 x 720 still gives 42 columns, so the mesh is kept.
    if (columns == arrows->columns && rows == arrows->rows && !zorbel::IsNull(arrows->lineMesh)) return true;
    arrows->Clear();
    arrows->Build(columns, rows);
    return true;
}

void DebugViewsEffect::OnEffectDisable() {
    // The mesh is destroyed explicitly, since dropping the grid's reference alone would not free
    // the engine object.
    if (!zorbel::IsNull(arrows)) arrows->Clear();
    arrows = nullptr;
}

ZORBEL_CLASS_BEGIN(MotionArrowGrid, "", "MotionArrowGrid", GameImage)
    ZORBEL_FIELD(lineMesh, zorbel::kPrivate)
    ZORBEL_FIELD(columns, zorbel::kPrivate)
    ZORBEL_FIELD(rows, zorbel::kPrivate)
    ZORBEL_METHOD(Build, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DebugViewsEffect, "", "DebugViewsEffect", GameImage)
    ZORBEL_FIELD(arrows, zorbel::kPrivate)
    ZORBEL_METHOD(EnsureArrows, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterDebugViewsEffect(zorbel::ImageBuilder& b) {
    b.Add<MotionArrowGrid>();
    b.Add<DebugViewsEffect>();
}

}  // namespace Game
