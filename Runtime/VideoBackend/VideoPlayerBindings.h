#pragma once
// The managed VideoPlayer's internal calls, and the listener that raises its events in scripts.
void RegisterVideoPlayerBindings();
