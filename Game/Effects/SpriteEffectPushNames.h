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
// The shader constants are grouped by effect family, not sorted: 101 to 104 stand here, while 090
// to 100 and 105 onwards follow further down.
inline constexpr const char kEffect101ShaderName[] = "Effects/Sprite101";
inline constexpr const char kEffect102ShaderName[] = "Effects/Sprite102";
inline constexpr const char kEffect103ShaderName[] = "Effects/Sprite103";
inline constexpr const char kEffect104ShaderName[] = "Effects/Sprite104";

inline PropertyName EffectAlphaProperty() { return Names::Fade(); }
// Effect 101's three properties borrow texts from the first family, and OverrideNames forwards its
// parameters 3 to 5 to these functions in turn. Pointing one at another target therefore also
// moves that parameter.
inline PropertyName Effect101PropertyA() { return Names::FloatD(); }
inline PropertyName Effect101PropertyB() { return Names::Fx11Value2(); }
inline PropertyName Effect101PropertyC() { return Names::Fx11Value3(); }
// This line yields kEffectPropertyA, the plain text "_FxPropertyA", and EffectPropertyA(), the
// managed string of the same text. The second argument must be a literal, because the macro pastes
// _s onto it; the name of a constant would become a different identifier and fail to compile. Of
// the letters, B to H, L to P and T also serve as roles in OverrideNames, and Q as parameter 42 in
// ReleaseNames, so those texts are not free to change for one effect alone.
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
// Continues after 100 with 105, since 101 to 104 are already defined at the top.
inline constexpr const char kEffect105ShaderName[] = "Effects/Sprite105";
inline constexpr const char kEffect106ShaderName[] = "Effects/Sprite106";
inline constexpr const char kEffect107ShaderName[] = "Effects/Sprite107";
// Effect 109 has no shader constant of its own, so a change of this path changes what both effects
// draw with.
inline constexpr const char kEffect108ShaderName[] = "Effects/Sprite108";
inline constexpr const char* kEffectTexturePathA = "Effects/Weave";
// Effect 100's text repeats its number, but the four curve texts below do not: they form one set,
// "_FxCurveA" to "_FxCurveD", split between effects 98 and 99. OverrideNames reads the same four
// as its first to fourth curve values, so the set has to stay in step with the shaders of both
// families.
EFFECT_PROPERTY(Effect100PropertyA, "_Fx100PropertyA")
EFFECT_PROPERTY(Effect098PropertyA, "_FxCurveA")
EFFECT_PROPERTY(Effect099PropertyA, "_FxCurveB")
EFFECT_PROPERTY(Effect099PropertyB, "_FxCurveC")
EFFECT_PROPERTY(Effect099PropertyC, "_FxCurveD")
inline PropertyName EffectColorPropertyA() { return Names::SharedColour(); }
inline PropertyName EffectTextureProperty() { return Names::EffectTexture(); }

// Effects 90 to 96, 109 to 116 and 142 to 150; 109 draws with effect 108's shader. Effect 109's random value is
// also the seed property of its twin 36.
inline constexpr const char kEffect090ShaderName[] = "Effects/Sprite090";
inline constexpr const char kEffect091ShaderName[] = "Effects/Sprite091";
inline constexpr const char kEffect092ShaderName[] = "Effects/Sprite092";
inline constexpr const char kEffect093ShaderName[] = "Effects/Sprite093";
inline constexpr const char kEffect094ShaderName[] = "Effects/Sprite094";
inline constexpr const char kEffect095ShaderName[] = "Effects/Sprite095";
inline constexpr const char kEffect096ShaderName[] = "Effects/Sprite096";
// After 096 comes 110: 097 to 108 are defined above, and 109 borrows the shader of 108.
inline constexpr const char kEffect110ShaderName[] = "Effects/Sprite110";
inline constexpr const char kEffect111ShaderName[] = "Effects/Sprite111";
inline constexpr const char kEffect112ShaderName[] = "Effects/Sprite112";
inline constexpr const char kEffect113ShaderName[] = "Effects/Sprite113";
inline constexpr const char kEffect114ShaderName[] = "Effects/Sprite114";
inline constexpr const char kEffect115ShaderName[] = "Effects/Sprite115";
inline constexpr const char kEffect116ShaderName[] = "Effects/Sprite116";
// The gap from 116 to 142 is filled elsewhere: 117 to 124 and 133 to 141 are in
// SpriteEffectReleaseNames.h, 125 to 132 in SpriteEffectSamplingNames.h.
inline constexpr const char kEffect142ShaderName[] = "Effects/Sprite142";
inline constexpr const char kEffect143ShaderName[] = "Effects/Sprite143";
inline constexpr const char kEffect144ShaderName[] = "Effects/Sprite144";
inline constexpr const char kEffect145ShaderName[] = "Effects/Sprite145";
inline constexpr const char kEffect146ShaderName[] = "Effects/Sprite146";
inline constexpr const char kEffect147ShaderName[] = "Effects/Sprite147";
inline constexpr const char kEffect148ShaderName[] = "Effects/Sprite148";
inline constexpr const char kEffect149ShaderName[] = "Effects/Sprite149";
inline constexpr const char kEffect150ShaderName[] = "Effects/Sprite150";
inline constexpr const char* kEffectTexturePathB = "Effects/Mesh";
inline constexpr const char* kEffectTexturePathC = "Effects/Scales";
inline constexpr const char* kEffect094TexturePath = "Effects/Bricks";
inline constexpr const char* kEffect110TexturePath = "Effects/Cloth";
inline constexpr const char* kEffect111TexturePath = "Effects/Moss";
inline constexpr const char* kEffect148TexturePath = "Effects/Sparks";
// The shader has to declare the text, not the function's name, and the two can differ: in this
// group Effect109PropertyA stands for "_FxRandomSeed" and Effect148ColorPropertyA for
// "_Fx148Color". The seed is also used by OverrideNames in both its forms, the constant and the
// function.
EFFECT_PROPERTY(Effect095PropertyA, "_Fx095PropertyA")
EFFECT_PROPERTY(Effect095PropertyB, "_Fx095PropertyB")
EFFECT_PROPERTY(Effect095PropertyC, "_Fx095PropertyC")
EFFECT_PROPERTY(Effect095PropertyD, "_Fx095PropertyD")
EFFECT_PROPERTY(Effect095PropertyE, "_Fx095PropertyE")
EFFECT_PROPERTY(Effect109PropertyA, "_FxRandomSeed")
EFFECT_PROPERTY(Effect145PropertyA, "_Fx145PropertyA")
EFFECT_PROPERTY(Effect145PropertyB, "_Fx145PropertyB")
EFFECT_PROPERTY(Effect148PropertyA, "_Fx148PropertyA")
EFFECT_PROPERTY(Effect148ColorPropertyA, "_Fx148Color")

}  // namespace Game::Effects::PushNames
