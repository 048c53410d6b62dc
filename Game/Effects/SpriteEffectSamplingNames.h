// The names effects 48 to 55 and 125 to 132 use beyond the shared ones: their shaders, the parameters only they
// write and the texture resources of 54 and 130. Parameters 10 and 11 are properties G and H, the timer is
// property L and parameters 14 to 17 are properties C to F, as elsewhere.
#pragma once
#include "Game/Effects/SpriteEffectNames.h"

namespace Game::Effects::SamplingNames {

using Names::PropertyName;
using zorbel::operator""_s;

inline constexpr const char kEffect048ShaderName[] = "Effects/Sprite048";
inline constexpr const char kEffect049ShaderName[] = "Effects/Sprite049";
inline constexpr const char kEffect050ShaderName[] = "Effects/Sprite050";
inline constexpr const char kEffect051ShaderName[] = "Effects/Sprite051";
inline constexpr const char kEffect052ShaderName[] = "Effects/Sprite052";
inline constexpr const char kEffect053ShaderName[] = "Effects/Sprite053";
inline constexpr const char kEffect054ShaderName[] = "Effects/Sprite054";
inline constexpr const char kEffect055ShaderName[] = "Effects/Sprite055";
inline constexpr const char kEffect125ShaderName[] = "Effects/Sprite125";
inline constexpr const char kEffect126ShaderName[] = "Effects/Sprite126";
inline constexpr const char kEffect127ShaderName[] = "Effects/Sprite127";
inline constexpr const char kEffect128ShaderName[] = "Effects/Sprite128";
inline constexpr const char kEffect129ShaderName[] = "Effects/Sprite129";
inline constexpr const char kEffect130ShaderName[] = "Effects/Sprite130";
inline constexpr const char kEffect131ShaderName[] = "Effects/Sprite131";
inline constexpr const char kEffect132ShaderName[] = "Effects/Sprite132";

inline constexpr const char* kEffect054Texture = "Effects/Tiles";
inline constexpr const char* kEffect130TexturePath = "Effects/Dunes";

EFFECT_PROPERTY(Parameter38Property, "_FxParameter38")
EFFECT_PROPERTY(Parameter39Property, "_FxParameter39")
EFFECT_PROPERTY(Parameter40Property, "_FxParameter40")

}  // namespace Game::Effects::SamplingNames
