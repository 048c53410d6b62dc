#pragma once
// The line renderer's script properties: positions, widths and colours.
void RegisterLineRendererBindings();
