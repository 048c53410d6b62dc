#pragma once
// What the physics3d stage's files share: the sphere renderer its objects are drawn with, and the bodies' experiments
// of its second scene.
#include <cstdint>

class GameObject;

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

// Draws the object by a sphere mesh of the radius in the colour, the sample sprite material's vertex colours; the
// filter, renderer and mesh take the local IDs from filterLocalID on.
bool AddSphereRenderer(SampleFileBuilder& scene, GameObject& gameObject, int64_t filterLocalID, float radius, const uint8_t colour[4], int16_t order);

// The paddle and the ball it pushes, the three balls of the explosion, the fast balls and their posts, the walker.
bool AddPhysics3DBodies(SampleFileBuilder& scene, LevelScripts& scripts);
// The hanging ball, the swing and its hammer, and the tapped sphere's mouse-message logger.
bool AddPhysics3DJoints(SampleFileBuilder& scene, LevelScripts& scripts);
// The latch that switches its collider off in its enter handler, the ball through it and its floor, and the sphere
// under a scale that is not a number.
bool AddPhysics3DColliderRules(SampleFileBuilder& scene, LevelScripts& scripts);
}
