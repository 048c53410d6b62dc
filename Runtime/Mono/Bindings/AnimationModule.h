#pragma once
// The animation module: its internal calls join the table the scripting runtime binds at its start, and its
// binding registry starts and stops with the engine modules.
void RegisterAnimationModule();
