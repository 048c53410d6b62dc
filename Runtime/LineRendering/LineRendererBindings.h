#pragma once
// The line renderer's script properties (positions, widths and colours) and the trail renderer's
// autodestruct switch.
void RegisterLineRendererBindings();
