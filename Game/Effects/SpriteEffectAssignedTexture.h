// What effects 49 and 125 share: the texture the scene assigns them, set on the renderer at every enable, and the
// running values that move by their speed each frame and restart at 0 once they leave -1 to 1.
#pragma once
#include "Zorbel/Ref.h"

namespace Managed::OrvanEngine {
class MonoBehaviour;
class Texture;
}

namespace Game::Effects {

// A live texture is set to repeat and into the effect texture property of the renderer's shared material. The
// renderer is asked for whatever the object shows: on a UI graphic this raises the null reference, and the
// graphic never gets the texture.
void SetAssignedTexture(Managed::OrvanEngine::MonoBehaviour& effect, const zorbel::Ref<Managed::OrvanEngine::Texture>& texture);

// A running value moved by its speed over the frame.
float AdvancedByFrame(float run, float speed);

// Strictly beyond 1 or -1 restarts at exactly 0 (nothing is subtracted; 1 and -1 stay); a NaN fails both tests
// and stays.
inline void RestartBeyondUnit(float& value)
{
    if (value > 1.0f || value < -1.0f) value = 0.0f;
}

}  // namespace Game::Effects
