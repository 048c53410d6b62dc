#pragma once
// Emission from the cached mesh or sprite: per block of four, the vertex, edge point or triangle
// point each new particle starts on (by the placement and the spawn mode), the finishing step, and
// the colour product that removes particles left with alpha 0.
struct ShapeEmitCall;

void ShapeEmitMesh(ShapeEmitCall& call);
