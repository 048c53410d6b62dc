// The names effects 56 to 63, 117 to 124 and 133 to 141 use beyond the shared ones: their shaders, their texture
// resources and the parameters only they write. A role a twin of the other family shares is one string in both
// (parameter 18 is effect 138's own property, parameter 41 effect 139's, parameter 42 property Q; effect 122's two
// are effect 47's parameters 23 and 24, effect 123's effect 48's parameter 38, and effect 141's colours effect
// 64's).
#pragma once
#include "Game/Effects/SpriteEffectOverrideNames.h"
#include "Game/Effects/SpriteEffectPushNames.h"
#include "Game/Effects/SpriteEffectSamplingNames.h"

namespace Game::Effects::ReleaseNames {

using Names::PropertyName;
using zorbel::operator""_s;

inline constexpr const char kEffect056ShaderName[] = "Effects/Sprite056";
inline constexpr const char kEffect057ShaderName[] = "Effects/Sprite057";
inline constexpr const char kEffect058ShaderName[] = "Effects/Sprite058";
inline constexpr const char kEffect059ShaderName[] = "Effects/Sprite059";
inline constexpr const char kEffect060ShaderName[] = "Effects/Sprite060";
inline constexpr const char kEffect061ShaderName[] = "Effects/Sprite061";
inline constexpr const char kEffect062ShaderName[] = "Effects/Sprite062";
inline constexpr const char kEffect063ShaderName[] = "Effects/Sprite063";
inline constexpr const char kEffect117ShaderName[] = "Effects/Sprite117";
inline constexpr const char kEffect118ShaderName[] = "Effects/Sprite118";
inline constexpr const char kEffect119ShaderName[] = "Effects/Sprite119";
inline constexpr const char kEffect120ShaderName[] = "Effects/Sprite120";
inline constexpr const char kEffect121ShaderName[] = "Effects/Sprite121";
inline constexpr const char kEffect122ShaderName[] = "Effects/Sprite122";
inline constexpr const char kEffect123ShaderName[] = "Effects/Sprite123";
inline constexpr const char kEffect124ShaderName[] = "Effects/Sprite124";
inline constexpr const char kEffect133ShaderName[] = "Effects/Sprite133";
inline constexpr const char kEffect134ShaderName[] = "Effects/Sprite134";
inline constexpr const char kEffect135ShaderName[] = "Effects/Sprite135";
inline constexpr const char kEffect136ShaderName[] = "Effects/Sprite136";
inline constexpr const char kEffect137ShaderName[] = "Effects/Sprite137";
inline constexpr const char kEffect138ShaderName[] = "Effects/Sprite138";
inline constexpr const char kEffect139ShaderName[] = "Effects/Sprite139";
inline constexpr const char kEffect140ShaderName[] = "Effects/Sprite140";
inline constexpr const char kEffect141ShaderName[] = "Effects/Sprite141";

inline constexpr const char* kEffect061Texture = "Effects/Waves";
inline constexpr const char* kEffect062Texture = "Effects/Streaks";
inline constexpr const char* kEffect118TexturePath = "Effects/Glints";
inline constexpr const char* kEffect119TexturePath = "Effects/Frost";
inline constexpr const char* kEffect138TexturePath = "Effects/Swell";
inline constexpr const char* kEffect139TexturePath = "Effects/Drift";
inline constexpr const char* kEffect141TexturePath = "Effects/Plates";

EFFECT_PROPERTY(Parameter41Property, "_FxParameter41")
inline PropertyName Parameter42Property() { return PushNames::EffectPropertyQ(); }
EFFECT_PROPERTY(EffectColorPropertyB, "_FxColorB")
inline PropertyName Effect122PropertyA() { return OverrideNames::Parameter23Property(); }
inline PropertyName Effect122PropertyB() { return OverrideNames::Parameter24Property(); }
inline PropertyName Effect123PropertyA() { return SamplingNames::Parameter38Property(); }
inline PropertyName Effect138PropertyA() { return OverrideNames::Parameter18Property(); }
inline PropertyName Effect139PropertyA() { return Parameter41Property(); }
inline PropertyName Effect141ColorPropertyA() { return OverrideNames::FirstColorProperty(); }
inline PropertyName Effect141ColorPropertyB() { return OverrideNames::SecondColorProperty(); }

}  // namespace Game::Effects::ReleaseNames
