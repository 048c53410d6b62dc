// The stack's debugging aid: the camera image replaced by the scene depth, the normals or the motion vectors (with
// a grid of arrows), after which the rest of the stack is skipped for the frame.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"

namespace Game {

// Line arrows, one per cell of a columns x rows grid, each carrying its cell centre as its texture coordinate.
class MotionArrowGrid final : public Managed::System::Object {
    ZORBEL_CLASS(MotionArrowGrid, Managed::System::Object)
    Ref<Engine::Mesh> lineMesh;
    int32_t columns;
    int32_t rows;

    Ref<Engine::Mesh> get_lineMesh() { return lineMesh; }
    int32_t get_columns() { return columns; }
    int32_t get_rows() { return rows; }
    void Build(int32_t gridColumns, int32_t gridRows);
    void Clear();
};

class DebugViewsEffect final : public CommandBufferEffect<DebugViewsConfig> {
    ZORBEL_CLASS(DebugViewsEffect, CommandBufferEffectBase)
    static constexpr int32_t BeforeImageEffectsEvent = 12;
    static constexpr int32_t BeforeImageEffectsOpaqueEvent = 18;
    Ref<MotionArrowGrid> arrows;
    static inline bool missingShaderReported = false;

    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->debugViewsConfig); }
    // Only the mode counts (and that the shader is there): neither the config's enabled flag nor the halt flag
    // is looked at.
    bool IsActive() override;
    int32_t DepthModesNeeded() override;
    int32_t CommandEvent() override;
    Ref<Managed::System::String> CommandBufferName() override;
    void RecordCommands(Ref<Engine::Rendering::CommandBuffer> cb) override;
    void OnEffectDisable() override;
    // Keeps the grid while the row count and the screen's aspect stay; a zero screen height draws no arrows.
    bool EnsureArrows();

private:
    void RecordMotionView(Ref<Engine::Rendering::CommandBuffer> cb, Ref<Engine::Material> material);
};

// The seven property ids of the debug shader, looked up once.
struct DebugViewsProperties {
    int32_t depthScale, firstTarget, opacity, mainTexture, secondTarget, amplitude, arrowScale;
    static const DebugViewsProperties& Get();
};

void RegisterDebugViewsEffect(zorbel::ImageBuilder& b);

}  // namespace Game
