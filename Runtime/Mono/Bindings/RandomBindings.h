#pragma once
// The native side of the managed Random class: every draw comes from the process-wide generator.
void RegisterRandomBindings();
