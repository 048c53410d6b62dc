#pragma once
// The internal calls of the managed playable handle join the table the scripting runtime binds at its start.
void RegisterPlayableBindings();
