#pragma once
// The scripts' Game Center platform over the shell's Game Center glue: the internal calls of
// GameCenterPlatform and GcLeaderboard, and the glue's managed side (answers by method name, textures, focus).
// Before the scripting runtime starts; it installs the glue's managed side too.
void RegisterGameCenterBindings();
// The glue's managed side alone (after the glue was reset).
void InstallGameCenterManagedSide();
