#pragma once
// The managed runtime with the engine, UI and game images, a scripting manager listing them, the game root's tag
// and the renderer and material calls: started once for the whole benchmark program.

namespace orvan::bench {

void EnsureGameBenchHost();

}  // namespace orvan::bench
