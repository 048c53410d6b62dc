#pragma once
// How the Animator lets go of the property sheet a renderer keeps of its own, which the Animator's material
// curves wrote into. The renderers sit above the animation layer and install the release when their animation
// bindings register.
class Object;

// The custom binding type of renderer material properties, which write into the renderer's own property sheet.
inline constexpr int kRendererMaterialPropertyBindingType = 22;

using RendererSheetRelease = void (*)(Object& renderer);

void SetRendererSheetRelease(RendererSheetRelease release);
RendererSheetRelease GetRendererSheetRelease();
