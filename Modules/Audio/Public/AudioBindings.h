#pragma once
// The internal calls of the managed audio classes, and the play notification they answer with.
void RegisterAudioBindings();
