// The script-rendering stage's script, on the camera: at start it fills a 4 x 4 texture with red, green, blue and
// white quadrants, blits it into a 64 x 64 render texture of its own and tries the immediate-mode calls' refusals
// (a bad primitive mode, which it catches and logs, and one push past the matrix stack's depth); after the camera
// renders, it blits the render texture over the screen. It then reads the 64 x 64 block at the frame's centre back
// into a readable texture once and logs the colours at the block's quadrant centres and the texture's byte count; a
// read in the next Update, outside the frame, shows the complaint such a read gets and the texel it still read.
// Over the blitted frame it draws the 4 x 4 texture once more, tinted yellow through the sprite material, into the
// bottom-left fifth of the screen by the immediate texture drawing (in unit coordinates, GUI rows top-down).
// At start it also loads the stage's compute shader resource, sets its tint and output buffer and dispatches its
// kernel once; where the device has no compute, the dispatch alone shows the engine's refusal.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

using zorbel::Ref;

class ScriptRenderingProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScriptRenderingProbe, Managed::OrvanEngine::MonoBehaviour)
    static constexpr int32_t SourceSize = 4;
    static constexpr int32_t TargetSize = 64;
    // The caught refusal is logged with this in front.
    static constexpr const char* CaughtPrefix = "ScriptRenderingProbe caught: ";
    static constexpr int32_t ReadbackSize = 64;
    static constexpr const char* ReadbackPrefix = "ScriptRenderingProbe read back ";
    static constexpr const char* ComputePath = "compute/fill";
    static constexpr int32_t ComputeElements = 8;

    Ref<Managed::OrvanEngine::Texture2D> source;
    Ref<Managed::OrvanEngine::RenderTexture> target;
    Ref<Managed::OrvanEngine::Texture2D> readback;
    Ref<Managed::OrvanEngine::Material> tintMaterial;
    bool readInFrame;
    bool readInUpdate;

    void Start();
    void Update();
    void OnPostRender();

    // Texel (x, y), row 0 at the bottom: red, green (bottom right), blue (top left), white.
    static Managed::OrvanEngine::Color QuadrantColour(int32_t x, int32_t y);

private:
    void MakeSource();
    void MakeTarget();
    void TryImmediateRefusals();
    void DispatchCompute();
    void DrawTintedCorner();
    // The centre block of the frame into `readback`.
    void ReadCentre();
    void LogReadback();
};

void RegisterScriptRenderingProbe(zorbel::ImageBuilder& b);

}  // namespace Game
