#pragma once
// Light-probe tetrahedralizations built from geometry, for tests, benchmarks and the sample data:
// the cell matrices of inner and outer cells, neighbour links through shared faces, and a box grid
// of probes split into six tetrahedra per cube (the split along each cube's main diagonal, which
// neighbouring cubes share).
#include "Runtime/Cameras/LightProbes.h"

// Maps (position - p3) to the weights of p0, p1, p2.
ProbeCellMatrix MakeInnerCellMatrix(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3);
// The rows give the coefficients of the outer cell's equation in t: monic cubic (t^3 + a t^2 + b t
// + c) when cubic, else the quadratic a t^2 + b t + c, for the hull triangle p0, p1, p2 swept along
// r0, r1, r2.
ProbeCellMatrix MakeOuterCellMatrix(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& r0, const Vector3f& r1,
    const Vector3f& r2, bool cubic);
// Sets every cell's neighbours from shared faces; a face no other cell shares gets -1.
void LinkTetrahedronNeighbors(dynamic_array<Tetrahedron>& cells);
// nx * ny * nz probes (each at least 2) from origin in steps of step, probe (i, j, k) at index
// i + nx (j + ny k); inner cells only, hull faces without neighbours.
void BuildLightProbeGrid(LightProbeData& data, const Vector3f& origin, const Vector3f& step, int nx, int ny, int nz);
