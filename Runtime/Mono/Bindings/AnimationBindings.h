#pragma once
// The managed legacy Animation's internal calls: stop, the playing query, play by name or the default clip, and
// its states by index.
void RegisterAnimationBindings();
