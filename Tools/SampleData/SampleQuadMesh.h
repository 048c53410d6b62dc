#pragma once
// The index buffer and sub-mesh of a four-vertex quad (corners counter-clockwise from the bottom left) drawn as two
// triangles, and its bounds: the end of every sample quad mesh once its vertices are filled.
class Mesh;

void FinishTwoTriangleQuad(Mesh& mesh);
