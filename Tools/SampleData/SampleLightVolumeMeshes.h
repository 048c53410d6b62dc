#pragma once
// The built-in meshes the deferred paths draw lights and reflection probes with, for the built-in resources file of
// a stage that renders deferred: "icosahedron.fbx" and "icosphere.fbx" (a coarse and a fine sphere that hold the
// unit sphere), "pyramid.fbx" (apex at the origin, base at z 1 spanning -1..1, holding the unit cone) and "Cube.fbx"
// (-0.5..0.5). Positions and normals, front faces outward.
class Mesh;

namespace orvan::sample
{
class SampleFileBuilder;

// At the local IDs the built-in resource table gives them; false when an object could not be made.
bool AddLightVolumeMeshes(SampleFileBuilder& resources);
}
