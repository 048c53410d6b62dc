#pragma once
// Fills the name handles of the built-in stereo constant buffers (runs at start-up).
void RegisterBuiltinStereoConstantBuffers();
