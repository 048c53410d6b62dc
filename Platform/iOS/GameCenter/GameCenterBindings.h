#pragma once
// The scripts' Game Center platform over the shell's Game Center glue: the internal calls of
// GameCenterPlatform and GcLeaderboard, and the glue's managed side (answers by method name, textures, focus).
void RegisterGameCenterBindings();
