// The names effects 25 to 89 write under, by role. A role another family shares is the same string there: the
// alpha property is the fade property, and a parameter written as one of the first effects' properties is
// that property.
#pragma once
#include "Game/Effects/SpriteEffectNames.h"
#include "Game/Effects/SpriteEffectPushNames.h"

namespace Game::Effects::OverrideNames {

using Names::PropertyName;
using zorbel::operator""_s;

// Taken from the first family's constant instead of being spelled again, so a change of the
// default shader there reaches these effects too.
inline constexpr const char* kDefaultSpriteShader = Names::kDefaultShader;
// "Effects/Sprite072" and on, as every effect's shader.
inline constexpr const char kEffect072ShaderName[] = "Effects/Sprite072";
// The effect shaders are named arrays, not pointers. Such an array can serve as a template
// argument, which a pointer to a string literal cannot, so turning one into const char* would
// break a use of that kind.
inline constexpr const char kEffect073ShaderName[] = "Effects/Sprite073";
inline constexpr const char kEffect074ShaderName[] = "Effects/Sprite074";
inline constexpr const char kEffect075ShaderName[] = "Effects/Sprite075";
inline constexpr const char kEffect076ShaderName[] = "Effects/Sprite076";
inline constexpr const char kEffect077ShaderName[] = "Effects/Sprite077";
inline constexpr const char kEffect078ShaderName[] = "Effects/Sprite078";
inline constexpr const char kEffect079ShaderName[] = "Effects/Sprite079";
inline constexpr const char kEffect080ShaderName[] = "Effects/Sprite080";

// The forwarders hold no text of their own: this one returns what Names::Fade() returns,
// "_FxFade". They also have no plain-text constant beside them, so code that needs the characters
// takes Names::kFade.
inline PropertyName AlphaProperty() { return Names::Fade(); }
inline PropertyName ShadowToggleProperty() { return Names::Shadow(); }
inline PropertyName PrimaryParameterProperty() { return Names::FloatA(); }
// The number in the role is not the number in the text: parameter 9 is written as "_Fx14Value1",
// which effects 14 and 15 of the first family use.
inline PropertyName Parameter9Property() { return Names::Fx14Value1(); }
inline PropertyName Parameter25Property() { return Names::FloatC(); }
// Parameters 26 and 27 are effect 7's values 1 and 2, in that order. All these functions have the
// same return type, so two exchanged targets would still compile and only the drawn result would
// change.
inline PropertyName Parameter26Property() { return Names::Fx07Value1(); }
inline PropertyName Parameter27Property() { return Names::Fx07Value2(); }
inline PropertyName Parameter28Property() { return Names::Fx08Value1(); }
// Parameters 29 to 32 follow effect 9's values 1 to 4 with an offset of 28: parameter 31 is value
// 3, "_Fx09Value3".
inline PropertyName Parameter29Property() { return Names::Fx09Value1(); }
inline PropertyName Parameter30Property() { return Names::Fx09Value2(); }
inline PropertyName Parameter31Property() { return Names::Fx09Value3(); }
inline PropertyName Parameter32Property() { return Names::Fx09Value4(); }
// PushNames::EffectColorPropertyA() leads to the same "_FxColor", so a tint written through either
// name lands in one property.
inline PropertyName TintColorProperty() { return Names::SharedColour(); }

// Effects 25 to 38. A role the third family shares is its string there: the speed property is property B, the
// timer property property L, parameters 14 to 17 properties C to F, parameter 33 property T, and parameters 3 to
// 5 are effect 101's three.
inline constexpr const char kEffect025ShaderName[] = "Effects/Sprite025";
inline constexpr const char kEffect026ShaderName[] = "Effects/Sprite026";
inline constexpr const char kEffect027ShaderName[] = "Effects/Sprite027";
inline constexpr const char kEffect028ShaderName[] = "Effects/Sprite028";
inline constexpr const char kEffect029ShaderName[] = "Effects/Sprite029";
inline constexpr const char kEffect030ShaderName[] = "Effects/Sprite030";
inline constexpr const char kEffect031ShaderName[] = "Effects/Sprite031";
inline constexpr const char kEffect032ShaderName[] = "Effects/Sprite032";
inline constexpr const char kEffect033ShaderName[] = "Effects/Sprite033";
inline constexpr const char kEffect034ShaderName[] = "Effects/Sprite034";
// Effects 35 and 36 draw with one shader.
inline constexpr const char kEffect035ShaderName[] = "Effects/Sprite035";
// There is no constant numbered 036: code for effect 36 has to name kEffect035ShaderName, and a
// name formed from the effect's own number would not compile.
inline constexpr const char kEffect037ShaderName[] = "Effects/Sprite037";
inline constexpr const char kEffect038ShaderName[] = "Effects/Sprite038";
inline constexpr const char* kEffect033Texture = "Effects/Grain";
inline constexpr const char* kEffect037Texture = "Effects/Ripples";
inline constexpr const char* kEffect038Texture = "Effects/Flecks";
// The macro comes from SpriteEffectNames.h, but what it expands to is looked up in this namespace.
// It needs PropertyName and the _s operator here, so the two using declarations at the top must
// stay.
EFFECT_PROPERTY(EffectValueProperty, "_FxEffectValue")
// Effect 36's seed is the random value of its twin 109.
inline constexpr const char* kRandomSeedProperty = PushNames::kEffect109PropertyA;
// Both forms of the seed's name, this one and the plain text above, come from one macro line in
// SpriteEffectPushNames.h, so they agree on "_FxRandomSeed".
inline PropertyName RandomSeedProperty() { return PushNames::Effect109PropertyA(); }
inline PropertyName CurveValueProperty() { return PushNames::Effect098PropertyA(); }
// The letters shift by one on the way: the second curve value is effect 99's property A, whose
// text is "_FxCurveB", and the fourth is its property C, "_FxCurveD". The first value,
// "_FxCurveA", belongs to effect 98.
inline PropertyName SecondCurveValueProperty() { return PushNames::Effect099PropertyA(); }
inline PropertyName ThirdCurveValueProperty() { return PushNames::Effect099PropertyB(); }
inline PropertyName FourthCurveValueProperty() { return PushNames::Effect099PropertyC(); }
inline PropertyName SpeedProperty() { return PushNames::EffectPropertyB(); }
inline PropertyName TimerProperty() { return PushNames::EffectPropertyL(); }
// Two steps lead to the text: effect 101's property A forwards to Names::FloatD(), so parameter 3
// is "_FxFloatD". Parameters 4 and 5 end at "_Fx11Value2" and "_Fx11Value3"; "_Fx11Value1" is not
// part of this set.
inline PropertyName Parameter3Property() { return PushNames::Effect101PropertyA(); }
inline PropertyName Parameter4Property() { return PushNames::Effect101PropertyB(); }
inline PropertyName Parameter5Property() { return PushNames::Effect101PropertyC(); }
inline PropertyName Parameter14Property() { return PushNames::EffectPropertyC(); }
inline PropertyName Parameter15Property() { return PushNames::EffectPropertyD(); }
inline PropertyName Parameter16Property() { return PushNames::EffectPropertyE(); }
inline PropertyName Parameter17Property() { return PushNames::EffectPropertyF(); }
inline PropertyName Parameter33Property() { return PushNames::EffectPropertyT(); }
// PushNames has a function of this same name that returns the same "_FxTex". Code that opens both
// namespaces with using directives must qualify the call, or it is ambiguous.
inline PropertyName EffectTextureProperty() { return Names::EffectTexture(); }

// Effects 81 to 89. Parameters 10 to 13 and the two phases are the third family's properties G, H, M, N, O and
// P, as effect 149 writes them; the primary parameter of 83 to 85 and parameter 9 are the ones above.
inline constexpr const char kEffect081ShaderName[] = "Effects/Sprite081";
inline constexpr const char kEffect082ShaderName[] = "Effects/Sprite082";
inline constexpr const char kEffect083ShaderName[] = "Effects/Sprite083";
inline constexpr const char kEffect084ShaderName[] = "Effects/Sprite084";
inline constexpr const char kEffect085ShaderName[] = "Effects/Sprite085";
inline constexpr const char kEffect086ShaderName[] = "Effects/Sprite086";
inline constexpr const char kEffect087ShaderName[] = "Effects/Sprite087";
inline constexpr const char kEffect088ShaderName[] = "Effects/Sprite088";
inline constexpr const char kEffect089ShaderName[] = "Effects/Sprite089";
// Of the parameters defined from here on, number 18 is also effect 138's property in
// SpriteEffectReleaseNames.h, so a new text for it changes both effects' name.
EFFECT_PROPERTY(Parameter2Property, "_FxParameter2")
EFFECT_PROPERTY(Parameter6Property, "_FxParameter6")
EFFECT_PROPERTY(Parameter7Property, "_FxParameter7")
EFFECT_PROPERTY(Parameter8Property, "_FxParameter8")
EFFECT_PROPERTY(Parameter18Property, "_FxParameter18")
inline PropertyName Parameter10Property() { return PushNames::EffectPropertyG(); }
inline PropertyName Parameter11Property() { return PushNames::EffectPropertyH(); }
inline PropertyName Parameter12Property() { return PushNames::EffectPropertyM(); }
inline PropertyName Parameter13Property() { return PushNames::EffectPropertyN(); }
inline PropertyName FirstPhaseProperty() { return PushNames::EffectPropertyO(); }
inline PropertyName SecondPhaseProperty() { return PushNames::EffectPropertyP(); }

// Effects 39 to 47 and 64 to 71. Parameters 14 to 17 and the speed are the ones above; 40, 63 and 71 load one
// texture resource.
inline constexpr const char kEffect039ShaderName[] = "Effects/Sprite039";
inline constexpr const char kEffect040ShaderName[] = "Effects/Sprite040";
inline constexpr const char kEffect041ShaderName[] = "Effects/Sprite041";
inline constexpr const char kEffect042ShaderName[] = "Effects/Sprite042";
inline constexpr const char kEffect043ShaderName[] = "Effects/Sprite043";
inline constexpr const char kEffect044ShaderName[] = "Effects/Sprite044";
inline constexpr const char kEffect045ShaderName[] = "Effects/Sprite045";
inline constexpr const char kEffect046ShaderName[] = "Effects/Sprite046";
inline constexpr const char kEffect047ShaderName[] = "Effects/Sprite047";
// The numbers jump from 47 to 64. Shaders 048 to 055 stand in SpriteEffectSamplingNames.h and 056
// to 063 in SpriteEffectReleaseNames.h; the latter includes this header, so this one cannot
// include it in return without a cycle.
inline constexpr const char kEffect064ShaderName[] = "Effects/Sprite064";
inline constexpr const char kEffect065ShaderName[] = "Effects/Sprite065";
inline constexpr const char kEffect066ShaderName[] = "Effects/Sprite066";
inline constexpr const char kEffect067ShaderName[] = "Effects/Sprite067";
inline constexpr const char kEffect068ShaderName[] = "Effects/Sprite068";
inline constexpr const char kEffect069ShaderName[] = "Effects/Sprite069";
inline constexpr const char kEffect070ShaderName[] = "Effects/Sprite070";
inline constexpr const char kEffect071ShaderName[] = "Effects/Sprite071";
inline constexpr const char* kSharedEffectTexture = "Effects/Shimmer";
inline constexpr const char* kEffect064Texture = "Effects/Mottle";
// SpriteEffectReleaseNames.h forwards to parameters 23 and 24 for effect 122 and to the two
// colours below for effect 141. Renaming one of these texts therefore moves effects on both sides,
// and their shaders must declare the new name.
EFFECT_PROPERTY(Parameter19Property, "_FxParameter19")
EFFECT_PROPERTY(Parameter20Property, "_FxParameter20")
EFFECT_PROPERTY(Parameter21Property, "_FxParameter21")
EFFECT_PROPERTY(Parameter22Property, "_FxParameter22")
EFFECT_PROPERTY(Parameter23Property, "_FxParameter23")
EFFECT_PROPERTY(Parameter24Property, "_FxParameter24")
EFFECT_PROPERTY(Parameter34Property, "_FxParameter34")
EFFECT_PROPERTY(Parameter35Property, "_FxParameter35")
EFFECT_PROPERTY(Parameter36Property, "_FxParameter36")
EFFECT_PROPERTY(Parameter37Property, "_FxParameter37")
EFFECT_PROPERTY(FirstColorProperty, "_FxFirstColor")
EFFECT_PROPERTY(SecondColorProperty, "_FxSecondColor")

}  // namespace Game::Effects::OverrideNames
