#pragma once
// Two-dimensional improved Perlin noise (the third coordinate fixed at 0). The result lies in
// about [-1, 1]; the scripting API rescales it to about [0, 1].
float PerlinNoise2D(float x, float y);

// The scripting API's noise: the raw value moved to about [0, 1].
inline float PerlinNoiseForScript(float x, float y) { return (PerlinNoise2D(x, y) + 0.69f) / 1.483f; }
