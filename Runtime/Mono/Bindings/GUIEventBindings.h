#pragma once
// The native side of the managed Event record: each record owns one GUI input event, filled from the front of the
// process-wide GUI event queue by PopEvent.
void RegisterGUIEventBindings();
