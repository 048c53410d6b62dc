#pragma once
// The managed Animator's internal calls: parameters set by name, the bound-playables query, playback stop.
void RegisterAnimatorBindings();
