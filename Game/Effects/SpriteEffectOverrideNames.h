// The names effects 25 to 89 write under, by role. A role another family shares is the same string there: the
// alpha property is the fade property, and a parameter written as one of the first effects' properties is
// that property.
#pragma once
#include "Game/Effects/SpriteEffectNames.h"

namespace Game::Effects::OverrideNames {

using Names::PropertyName;

inline constexpr const char* kDefaultSpriteShader = Names::kDefaultShader;
// "Effects/Sprite072" and on, as every effect's shader.
inline constexpr const char kEffect072ShaderName[] = "Effects/Sprite072";
inline constexpr const char kEffect073ShaderName[] = "Effects/Sprite073";
inline constexpr const char kEffect074ShaderName[] = "Effects/Sprite074";
inline constexpr const char kEffect075ShaderName[] = "Effects/Sprite075";
inline constexpr const char kEffect076ShaderName[] = "Effects/Sprite076";
inline constexpr const char kEffect077ShaderName[] = "Effects/Sprite077";
inline constexpr const char kEffect078ShaderName[] = "Effects/Sprite078";
inline constexpr const char kEffect079ShaderName[] = "Effects/Sprite079";
inline constexpr const char kEffect080ShaderName[] = "Effects/Sprite080";

inline PropertyName AlphaProperty() { return Names::Fade(); }
inline PropertyName ShadowToggleProperty() { return Names::Shadow(); }
inline PropertyName PrimaryParameterProperty() { return Names::FloatA(); }
inline PropertyName Parameter9Property() { return Names::Fx14Value1(); }
inline PropertyName Parameter25Property() { return Names::FloatC(); }
inline PropertyName Parameter26Property() { return Names::Fx07Value1(); }
inline PropertyName Parameter27Property() { return Names::Fx07Value2(); }
inline PropertyName Parameter28Property() { return Names::Fx08Value1(); }
inline PropertyName Parameter29Property() { return Names::Fx09Value1(); }
inline PropertyName Parameter30Property() { return Names::Fx09Value2(); }
inline PropertyName Parameter31Property() { return Names::Fx09Value3(); }
inline PropertyName Parameter32Property() { return Names::Fx09Value4(); }
inline PropertyName TintColorProperty() { return Names::SharedColour(); }

}  // namespace Game::Effects::OverrideNames
