#pragma once
// The native side of the managed Event record: each record owns one GUI input event, filled from the front of the
// process-wide GUI event queue by PopEvent; and the system copy buffer over the shell's clipboard hooks.
void RegisterGUIEventBindings();
