// The sprite effects' names: their shaders, the default sprite shader every effect restores, the shader
// properties they write and the resource paths of their textures. One name per role; a property shared by several
// effects is the same string in all of them.
#pragma once
#include "Zorbel/Corlib/String.h"

namespace Game::Effects::Names {

using zorbel::operator""_s;
using PropertyName = zorbel::Ref<Managed::System::String>;

inline constexpr const char* kDefaultShader = "Sprites/Default";
// "Effects/Sprite001" to "Effects/Sprite024".
inline constexpr const char* kShaderPrefix = "Effects/Sprite";

// The template's and the variants' properties.
inline PropertyName Fade() { return "_FxFade"_s; }
inline PropertyName Shadow() { return "_FxShadow"_s; }
inline PropertyName BlendOp() { return "_FxBlendOp"_s; }
inline PropertyName BlendSrc() { return "_FxBlendSrc"_s; }
inline PropertyName BlendDst() { return "_FxBlendDst"_s; }
inline PropertyName EffectTexture() { return "_FxTex"_s; }
inline PropertyName FloatA() { return "_FxFloatA"_s; }
inline PropertyName FloatB() { return "_FxFloatB"_s; }
inline PropertyName FloatC() { return "_FxFloatC"_s; }
inline PropertyName FloatD() { return "_FxFloatD"_s; }
inline PropertyName SharedColour() { return "_FxColor"_s; }

// Effect-owned properties, named by the first effect that writes them.
inline PropertyName Colour1() { return "_FxColor1"_s; }   // 1, 2
inline PropertyName Colour2() { return "_FxColor2"_s; }
inline PropertyName Colour3() { return "_FxColor3"_s; }
inline PropertyName Colour4() { return "_FxColor4"_s; }
inline PropertyName Fx03Value1() { return "_Fx03Value1"_s; }
inline PropertyName Fx04Value1() { return "_Fx04Value1"_s; }
inline PropertyName Fx07Value1() { return "_Fx07Value1"_s; }
inline PropertyName Fx07Value2() { return "_Fx07Value2"_s; }
inline PropertyName Fx08Value1() { return "_Fx08Value1"_s; }
inline PropertyName Fx09Value1() { return "_Fx09Value1"_s; }   // 9, 22
inline PropertyName Fx09Value2() { return "_Fx09Value2"_s; }
inline PropertyName Fx09Value3() { return "_Fx09Value3"_s; }
inline PropertyName Fx09Value4() { return "_Fx09Value4"_s; }
inline PropertyName Fx11Value1() { return "_Fx11Value1"_s; }
inline PropertyName Fx11Value2() { return "_Fx11Value2"_s; }
inline PropertyName Fx11Value3() { return "_Fx11Value3"_s; }
inline PropertyName Fx12Value1() { return "_Fx12Value1"_s; }
inline PropertyName Fx12Value2() { return "_Fx12Value2"_s; }
inline PropertyName Fx12Value3() { return "_Fx12Value3"_s; }
inline PropertyName Fx14Value1() { return "_Fx14Value1"_s; }   // 14, 15
inline PropertyName Fx16Value1() { return "_Fx16Value1"_s; }
inline PropertyName Fx16Value2() { return "_Fx16Value2"_s; }
inline PropertyName Fx16Value3() { return "_Fx16Value3"_s; }
inline PropertyName Fx16Value4() { return "_Fx16Value4"_s; }
inline PropertyName Fx16Value5() { return "_Fx16Value5"_s; }
inline PropertyName Fx16Value6() { return "_Fx16Value6"_s; }
inline PropertyName Fx18Value1() { return "_Fx18Value1"_s; }   // 18, 19, 21
inline PropertyName Fx18Value2() { return "_Fx18Value2"_s; }
inline PropertyName Fx18Value3() { return "_Fx18Value3"_s; }
inline PropertyName Fx18Value4() { return "_Fx18Value4"_s; }
inline PropertyName Fx18Value5() { return "_Fx18Value5"_s; }
inline PropertyName Fx20Value1() { return "_Fx20Value1"_s; }
inline PropertyName Fx22Value5() { return "_Fx22Value5"_s; }

// Texture resources of the loaded-texture effects.
inline constexpr const char* kNoiseTexture = "Effects/Noise";         // 4
inline constexpr const char* kStripesTexture = "Effects/Stripes";     // 19
inline constexpr const char* kGradientTexture = "Effects/Gradient";   // 20
inline constexpr const char* kSpotsTexture = "Effects/Spots";         // 21

}  // namespace Game::Effects::Names
