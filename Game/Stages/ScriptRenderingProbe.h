// The script-rendering stage's script, on the camera: at start it fills a 4 x 4 texture with red, green, blue and
// white quadrants, blits it into a 64 x 64 render texture of its own and tries the immediate-mode calls' refusals
// (a bad primitive mode, which it catches and logs, and one push past the matrix stack's depth); after the camera
// renders, it blits the render texture over the screen.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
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

    Ref<Managed::OrvanEngine::Texture2D> source;
    Ref<Managed::OrvanEngine::RenderTexture> target;

    void Start();
    void OnPostRender();

    // Texel (x, y), row 0 at the bottom: red, green (bottom right), blue (top left), white.
    static Managed::OrvanEngine::Color QuadrantColour(int32_t x, int32_t y);

private:
    void MakeSource();
    void MakeTarget();
    void TryImmediateRefusals();
};

void RegisterScriptRenderingProbe(zorbel::ImageBuilder& b);

}  // namespace Game
