// The constants effects 90 to 150 name: their shaders, the default sprite shader, the alpha property, the
// shared properties A to Z and the properties of one effect. A role another family shares is the same string
// there (the alpha property is the fade property; effect 101's three are effect 11's shared float D and
// properties 2 and 3).
#pragma once
#include "Game/Effects/SpriteEffectNames.h"

namespace Game::Effects::PushNames {

using Names::PropertyName;
using zorbel::operator""_s;

inline constexpr const char* kEffectDefaultShaderName = Names::kDefaultShader;
inline constexpr const char kEffect101ShaderName[] = "Effects/Sprite101";
inline constexpr const char kEffect102ShaderName[] = "Effects/Sprite102";
inline constexpr const char kEffect103ShaderName[] = "Effects/Sprite103";
inline constexpr const char kEffect104ShaderName[] = "Effects/Sprite104";

inline PropertyName EffectAlphaProperty() { return Names::Fade(); }
inline PropertyName Effect101PropertyA() { return Names::FloatD(); }
inline PropertyName Effect101PropertyB() { return Names::Fx11Value2(); }
inline PropertyName Effect101PropertyC() { return Names::Fx11Value3(); }
EFFECT_PROPERTY(EffectPropertyA, "_FxPropertyA")
EFFECT_PROPERTY(EffectPropertyB, "_FxPropertyB")
EFFECT_PROPERTY(EffectPropertyC, "_FxPropertyC")
EFFECT_PROPERTY(EffectPropertyD, "_FxPropertyD")
EFFECT_PROPERTY(EffectPropertyE, "_FxPropertyE")
EFFECT_PROPERTY(EffectPropertyF, "_FxPropertyF")
EFFECT_PROPERTY(EffectPropertyG, "_FxPropertyG")
EFFECT_PROPERTY(EffectPropertyH, "_FxPropertyH")
EFFECT_PROPERTY(EffectPropertyI, "_FxPropertyI")
EFFECT_PROPERTY(EffectPropertyJ, "_FxPropertyJ")
EFFECT_PROPERTY(EffectPropertyK, "_FxPropertyK")
EFFECT_PROPERTY(EffectPropertyL, "_FxPropertyL")
EFFECT_PROPERTY(EffectPropertyM, "_FxPropertyM")
EFFECT_PROPERTY(EffectPropertyN, "_FxPropertyN")
EFFECT_PROPERTY(EffectPropertyO, "_FxPropertyO")
EFFECT_PROPERTY(EffectPropertyP, "_FxPropertyP")
EFFECT_PROPERTY(EffectPropertyQ, "_FxPropertyQ")
EFFECT_PROPERTY(EffectPropertyR, "_FxPropertyR")
EFFECT_PROPERTY(EffectPropertyS, "_FxPropertyS")
EFFECT_PROPERTY(EffectPropertyT, "_FxPropertyT")
EFFECT_PROPERTY(EffectPropertyU, "_FxPropertyU")
EFFECT_PROPERTY(EffectPropertyV, "_FxPropertyV")
EFFECT_PROPERTY(EffectPropertyW, "_FxPropertyW")
EFFECT_PROPERTY(EffectPropertyX, "_FxPropertyX")
EFFECT_PROPERTY(EffectPropertyY, "_FxPropertyY")
EFFECT_PROPERTY(EffectPropertyZ, "_FxPropertyZ")

// Effects 97 to 100 and 105 to 108; effect 108's shader is effect 109's too. The tint colour is the second
// family's, and the second family's curve values are the curve properties here.
inline constexpr const char kEffect097ShaderName[] = "Effects/Sprite097";
inline constexpr const char kEffect098ShaderName[] = "Effects/Sprite098";
inline constexpr const char kEffect099ShaderName[] = "Effects/Sprite099";
inline constexpr const char kEffect100ShaderName[] = "Effects/Sprite100";
inline constexpr const char kEffect105ShaderName[] = "Effects/Sprite105";
inline constexpr const char kEffect106ShaderName[] = "Effects/Sprite106";
inline constexpr const char kEffect107ShaderName[] = "Effects/Sprite107";
inline constexpr const char kEffect108ShaderName[] = "Effects/Sprite108";
inline constexpr const char* kEffectTexturePathA = "Effects/Weave";
EFFECT_PROPERTY(Effect100PropertyA, "_Fx100PropertyA")
EFFECT_PROPERTY(Effect098PropertyA, "_FxCurveA")
EFFECT_PROPERTY(Effect099PropertyA, "_FxCurveB")
EFFECT_PROPERTY(Effect099PropertyB, "_FxCurveC")
EFFECT_PROPERTY(Effect099PropertyC, "_FxCurveD")
inline PropertyName EffectColorPropertyA() { return Names::SharedColour(); }
inline PropertyName EffectTextureProperty() { return Names::EffectTexture(); }

}  // namespace Game::Effects::PushNames
