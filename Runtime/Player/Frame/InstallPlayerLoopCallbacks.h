#pragma once
// Writes the player's own frame systems and the beforeRender hook into the player-loop callback
// record. Called once by engine initialisation, after the managers exist; calling it again writes
// the same values.
void InstallPlayerLoopCallbacks();
