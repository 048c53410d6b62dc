// The sprite effects' names: their shaders, the default sprite shader every effect restores, the shader
// properties they write and the resource paths of their textures. One name per role; a property shared by several
// effects is the same string in all of them.
#pragma once
#include "Zorbel/Corlib/String.h"

namespace Game::Effects::Names {

using zorbel::operator""_s;
using PropertyName = zorbel::Ref<Managed::System::String>;

// Each property name as plain text (kFade, for the shaders that declare it) and as the interned managed string
// the effects write it under (Fade()): one definition, so the two never drift apart.
#define EFFECT_PROPERTY(Function, text)                 \
    inline constexpr const char k##Function[] = text;   \
    inline PropertyName Function() { return text##_s; }

inline constexpr const char* kDefaultShader = "Sprites/Default";
// "Effects/Sprite001" to "Effects/Sprite024".
inline constexpr const char* kShaderPrefix = "Effects/Sprite";

// The template's and the variants' properties.
EFFECT_PROPERTY(Fade, "_FxFade")
EFFECT_PROPERTY(Shadow, "_FxShadow")
EFFECT_PROPERTY(BlendOp, "_FxBlendOp")
EFFECT_PROPERTY(BlendSrc, "_FxBlendSrc")
EFFECT_PROPERTY(BlendDst, "_FxBlendDst")
EFFECT_PROPERTY(EffectTexture, "_FxTex")
EFFECT_PROPERTY(FloatA, "_FxFloatA")
EFFECT_PROPERTY(FloatB, "_FxFloatB")
EFFECT_PROPERTY(FloatC, "_FxFloatC")
EFFECT_PROPERTY(FloatD, "_FxFloatD")
EFFECT_PROPERTY(SharedColour, "_FxColor")

// Effect-owned properties, named by the first effect that writes them.
EFFECT_PROPERTY(Colour1, "_FxColor1")   // 1, 2
EFFECT_PROPERTY(Colour2, "_FxColor2")
EFFECT_PROPERTY(Colour3, "_FxColor3")
EFFECT_PROPERTY(Colour4, "_FxColor4")
EFFECT_PROPERTY(Fx03Value1, "_Fx03Value1")
EFFECT_PROPERTY(Fx04Value1, "_Fx04Value1")
EFFECT_PROPERTY(Fx07Value1, "_Fx07Value1")
EFFECT_PROPERTY(Fx07Value2, "_Fx07Value2")
EFFECT_PROPERTY(Fx08Value1, "_Fx08Value1")
EFFECT_PROPERTY(Fx09Value1, "_Fx09Value1")   // 9, 22
EFFECT_PROPERTY(Fx09Value2, "_Fx09Value2")
EFFECT_PROPERTY(Fx09Value3, "_Fx09Value3")
EFFECT_PROPERTY(Fx09Value4, "_Fx09Value4")
EFFECT_PROPERTY(Fx11Value1, "_Fx11Value1")
EFFECT_PROPERTY(Fx11Value2, "_Fx11Value2")
EFFECT_PROPERTY(Fx11Value3, "_Fx11Value3")
EFFECT_PROPERTY(Fx12Value1, "_Fx12Value1")
EFFECT_PROPERTY(Fx12Value2, "_Fx12Value2")
EFFECT_PROPERTY(Fx12Value3, "_Fx12Value3")
EFFECT_PROPERTY(Fx14Value1, "_Fx14Value1")   // 14, 15
EFFECT_PROPERTY(Fx16Value1, "_Fx16Value1")
EFFECT_PROPERTY(Fx16Value2, "_Fx16Value2")
EFFECT_PROPERTY(Fx16Value3, "_Fx16Value3")
EFFECT_PROPERTY(Fx16Value4, "_Fx16Value4")
EFFECT_PROPERTY(Fx16Value5, "_Fx16Value5")
EFFECT_PROPERTY(Fx16Value6, "_Fx16Value6")
EFFECT_PROPERTY(Fx18Value1, "_Fx18Value1")   // 18, 19, 21
EFFECT_PROPERTY(Fx18Value2, "_Fx18Value2")
EFFECT_PROPERTY(Fx18Value3, "_Fx18Value3")
EFFECT_PROPERTY(Fx18Value4, "_Fx18Value4")
EFFECT_PROPERTY(Fx18Value5, "_Fx18Value5")
EFFECT_PROPERTY(Fx20Value1, "_Fx20Value1")
EFFECT_PROPERTY(Fx22Value5, "_Fx22Value5")

// Texture resources of the loaded-texture effects.
inline constexpr const char* kNoiseTexture = "Effects/Noise";         // 4
inline constexpr const char* kStripesTexture = "Effects/Stripes";     // 19
inline constexpr const char* kGradientTexture = "Effects/Gradient";   // 20
inline constexpr const char* kSpotsTexture = "Effects/Spots";         // 21

}  // namespace Game::Effects::Names
