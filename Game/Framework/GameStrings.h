// Managed strings for the game's fixed texts, and the text forms of the values the hub hands its listeners.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/String.h"

namespace Game {

using zorbel::Ref;

// The interned managed string of a fixed text: made once, shared by every use.
Ref<Managed::System::String> Lit(const char* text);

// True for a string with at least one character.
bool HasText(Ref<Managed::System::String> text);

// "True" or "False", as the runtime writes booleans.
Ref<Managed::System::String> TextOf(bool value);
Ref<Managed::System::String> TextOf(int32_t value);
// Up to seven significant digits, as the runtime's general float format.
Ref<Managed::System::String> TextOf(float value);
// The engine's text forms: each component with one decimal, "(x, y)" and "(x, y, z)".
Ref<Managed::System::String> TextOf(Managed::OrvanEngine::Vector2 value);
Ref<Managed::System::String> TextOf(Managed::OrvanEngine::Vector3 value);

}  // namespace Game
