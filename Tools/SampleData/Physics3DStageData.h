#pragma once
// The physics3d stage: the boot data with the project's 3D physics settings in global manager slot 9 (gravity
// (0, -4.9, 0), bounce threshold 3, the multi-box broadphase over the default bounds in 8 subdivisions), a first
// scene with the "Main Camera" of the camera-sprite stage (no sprite, so nothing waits for a texture upload when
// the scene goes) and a FrameSceneLoader on "SceneLoader" that loads the second scene, "level1" (a "Root"
// object and the spheres below: a static ground that grows on its frame 120, a ball with a body and a trigger on
// its path, the ball and the trigger logging their contact messages, and a compound body of two spheres), on
// frame 30. Every sphere is drawn by a sphere mesh of its radius in its own colour; the second scene has its own
// camera, orthographic, kPhysics3DStageCameraHalfHeight units above and below its centre at the origin.
#include <cstdint>
#include <string>

#include "Runtime/Math/Vector3.h"
#include "Tools/SampleData/BootData.h"

class PhysicsManager;

namespace orvan::sample
{
inline constexpr float kPhysics3DStageGravityY = -4.9f;
inline constexpr float kPhysics3DStageBounceThreshold = 3.0f;
inline constexpr int32_t kPhysics3DStageBroadphase = 1;
inline constexpr int32_t kPhysics3DStageSubdivisions = 8;
// The frame whose update loads the second scene, and that scene's build index.
inline constexpr int32_t kPhysics3DStageLoadFrame = 30;
inline constexpr int32_t kPhysics3DStageSecondScene = 1;
inline constexpr const char* kPhysics3DStageSecondScenePath = "Assets/Scenes/Physics3DSecond.scene";
// Local IDs in level0: the camera's game object, transform and camera, its environment, then the loader.
inline constexpr int64_t kPhysics3DCameraLocalID = 1;
inline constexpr int64_t kPhysics3DRenderSettingsLocalID = 4;
inline constexpr int64_t kPhysics3DLightmapSettingsLocalID = 5;
inline constexpr int64_t kPhysics3DLoaderLocalID = 100;

// The second scene's spheres: the ground, a ball that falls on it, a trigger on the ball's path.
struct Physics3DStageSphere
{
    int64_t localID;
    const char* name;
    Vector3f position;
    float radius;
    bool body;
    bool trigger;
    bool logs;
    uint8_t colour[4];
};
// The second scene's camera: its game object, transform and camera, then its environment.
inline constexpr int64_t kPhysics3DLevelCameraLocalID = 300;
inline constexpr float kPhysics3DStageCameraHalfHeight = 4.0f;
// The compound's spheres, drawn in this colour.
inline constexpr uint8_t kPhysics3DCompoundColour[4] = {255, 255, 0, 255};
inline constexpr int64_t kPhysics3DSecondSceneScriptAssetLocalID = 10;
// The ground grows to this scale on this frame of the second scene, lifting what rests on it.
inline constexpr int32_t kPhysics3DGroundScaleFrame = 120;
inline constexpr float kPhysics3DGroundScale = 1.5f;
// A compound body: two child spheres of radius 0.25 at x = -0.6 and 0.6 under a body scaled 2, dropped beside
// the ground's top so that it rolls off as one piece.
inline constexpr int64_t kPhysics3DCompoundLocalID = 230;
inline constexpr float kPhysics3DCompoundStartX = 2.5f;
inline constexpr float kPhysics3DCompoundStartY = 4.0f;
inline constexpr float kPhysics3DCompoundChildX = 0.6f;
inline constexpr float kPhysics3DCompoundChildRadius = 0.25f;
inline const Physics3DStageSphere kPhysics3DStageSpheres[] = {
    {200, "Ground", Vector3f(0.0f, -5.0f, 0.0f), 5.0f, false, false, false, {0, 160, 0, 255}},
    {210, "Ball", Vector3f(0.0f, 3.0f, 0.0f), 0.5f, true, false, true, {255, 0, 0, 255}},
    {220, "Gate", Vector3f(0.0f, 1.5f, 0.0f), 0.5f, false, true, true, {0, 0, 255, 255}},
};

// The bodies' experiments of the second scene, far behind the spheres above (so they never meet them) and drawn
// in the camera's upper left, clear of the ball and the trigger; each logs through a PhysicsBodyProbe where it is every kPhysics3DProbeEvery frames
// of the scene.
inline constexpr float kPhysics3DBodiesZ = 30.0f;
inline constexpr int32_t kPhysics3DProbeEvery = 30;
struct Physics3DStageBody
{
    int64_t localID;
    const char* name;
    Vector3f position;
    float radius;
    uint8_t colour[4];
};
// A ball on a layer the ground ignores, left of the main ball and below the experiments: it falls through the ground
// and out of view.
inline constexpr int32_t kPhysics3DGhostLayer = 8;
inline const Physics3DStageBody kPhysics3DGhost = {250, "Ghost", Vector3f(-1.9f, 0.9f, 0.0f), 0.15f, {160, 80, 0, 255}};
// A kinematic paddle that a legacy Animation clip (in the fixed step) moves right by kPhysics3DPaddleTravel in a
// second, pushing a resting ball (no gravity, some drag) sideways.
inline constexpr float kPhysics3DPaddleTravel = 0.4f;
inline constexpr float kPhysics3DPushedDrag = 2.0f;
inline const Physics3DStageBody kPhysics3DPaddle = {400, "Paddle", Vector3f(-2.1f, 3.7f, kPhysics3DBodiesZ), 0.1f, {255, 128, 0, 255}};
inline const Physics3DStageBody kPhysics3DPushed = {410, "Pushed", Vector3f(-1.8f, 3.7f, kPhysics3DBodiesZ), 0.1f, {255, 0, 255, 255}};
// Three balls (no gravity, some drag) whose probes set off one explosion at their frame kPhysics3DExplosionFrame: the
// nearest moves furthest, the one beyond the radius stays.
inline constexpr int32_t kPhysics3DExplosionFrame = 60;
inline constexpr float kPhysics3DExplosionForce = 0.5f;
inline constexpr float kPhysics3DExplosionRadius = 0.6f;
inline constexpr float kPhysics3DExplosionDrag = 1.5f;
inline const Vector3f kPhysics3DExplosionCentre(-1.45f, 3.3f, kPhysics3DBodiesZ);
// Near to the left of the centre, the middle one to its right, the far one up to the right.
inline const Physics3DStageBody kPhysics3DBlasted[] = {
    {420, "BlastNear", Vector3f(-1.75f, 3.3f, kPhysics3DBodiesZ), 0.08f, {0, 255, 255, 255}},
    {430, "BlastMiddle", Vector3f(-1.05f, 3.3f, kPhysics3DBodiesZ), 0.08f, {0, 200, 200, 255}},
    {440, "BlastFar", Vector3f(-0.65f, 3.6f, kPhysics3DBodiesZ), 0.08f, {0, 150, 150, 255}},
};
// A fast ball with continuous detection that stops at a small static sphere, and its plain twin that passes through
// its own: both start at kPhysics3DFastSpeed along x (0.6 a step: the twin's poses jump the sphere, 0.3 before it and
// 0.3 past it).
inline constexpr float kPhysics3DFastSpeed = 30.0f;
inline const Physics3DStageBody kPhysics3DFastBalls[] = {
    {450, "FastContinuous", Vector3f(-1.8f, 2.9f, kPhysics3DBodiesZ), 0.06f, {128, 128, 128, 255}},
    {470, "FastPlain", Vector3f(-1.8f, 2.65f, kPhysics3DBodiesZ), 0.06f, {96, 96, 96, 255}},
};
inline const Physics3DStageBody kPhysics3DPosts[] = {
    {460, "PostContinuous", Vector3f(-0.9f, 2.9f, kPhysics3DBodiesZ), 0.06f, {255, 255, 255, 255}},
    {480, "PostPlain", Vector3f(-0.9f, 2.65f, kPhysics3DBodiesZ), 0.06f, {220, 220, 220, 255}},
};
// A body with an Animator whose looping clip walks it right at kPhysics3DWalkSpeed by root motion while it falls.
inline constexpr float kPhysics3DWalkSpeed = 1.0f;
inline const Physics3DStageBody kPhysics3DWalker = {490, "Walker", Vector3f(-2.0f, 2.2f, kPhysics3DBodiesZ), 0.1f, {128, 0, 255, 255}};

// Particles against the 3D world, further behind and drawn in the camera's upper right, clear of the ball: a burst
// falling onto a static sphere and bouncing off it, a collision sub-emitter splashing at every hit, and a stream whose
// collider force pushes a light ball (no gravity) down; the ball's probe logs where it is.
inline constexpr float kPhysics3DParticlesZ = 60.0f;
inline const Physics3DStageBody kPhysics3DParticleGround = {600, "ParticleGround", Vector3f(1.5f, 2.3f, kPhysics3DParticlesZ), 0.4f, {60, 120, 60, 255}};
inline const Physics3DStageBody kPhysics3DLightBall = {610, "LightBall", Vector3f(1.8f, 3.3f, kPhysics3DParticlesZ), 0.12f, {255, 160, 160, 255}};
inline constexpr float kPhysics3DLightBallMass = 0.05f;
inline constexpr float kPhysics3DLightBallDrag = 1.0f;
inline constexpr int64_t kPhysics3DBounceLocalID = 620;
inline constexpr int64_t kPhysics3DSplashLocalID = 630;
inline constexpr int64_t kPhysics3DStreamLocalID = 640;
inline const Vector3f kPhysics3DBounceOrigin(1.6f, 3.9f, kPhysics3DParticlesZ);
inline const Vector3f kPhysics3DStreamOrigin(1.8f, 3.95f, kPhysics3DParticlesZ);
inline constexpr int32_t kPhysics3DBounceCount = 12;
inline constexpr float kPhysics3DParticleBounce = 0.8f;
inline constexpr float kPhysics3DStreamForce = 2.0f;

// A stream (10 a second, living 3 s) falling onto a trigger sphere whose trigger module kills the particles inside it:
// its ParticleCountProbe logs how many it holds, a few instead of the 30 a stream of its own would hold.
inline const Physics3DStageBody kPhysics3DParticleGate = {660, "ParticleGate", Vector3f(2.05f, 3.2f, kPhysics3DParticlesZ), 0.15f, {120, 120, 255, 255}};
inline constexpr int64_t kPhysics3DGateStreamLocalID = 670;
inline const Vector3f kPhysics3DGateStreamOrigin(2.05f, 3.9f, kPhysics3DParticlesZ);

// A stream (10 a second, living 3 s) falling through a second trigger sphere whose trigger module reports the particles
// inside it to scripts: the stream's ParticleTriggerTint gives every particle inside the sphere the tint colour, which
// it keeps as it falls on, and logs how many carry it.
inline const Physics3DStageBody kPhysics3DTintGate = {680, "TintGate", Vector3f(1.0f, 1.2f, kPhysics3DParticlesZ), 0.2f, {60, 60, 140, 255}};
inline constexpr int64_t kPhysics3DTintStreamLocalID = 690;
inline const Vector3f kPhysics3DTintStreamOrigin(1.0f, 1.9f, kPhysics3DParticlesZ);
inline constexpr uint8_t kPhysics3DTint[4] = {255, 40, 120, 255};

// A body (no gravity) that the game's TorqueByKeys turns about its own x while the input script holds the up arrow,
// on frames kPhysics3DSpinKeyFrames of the run; its probe logs its rotation too.
inline const Physics3DStageBody kPhysics3DSpinner = {650, "Spinner", Vector3f(0.9f, 3.6f, kPhysics3DBodiesZ), 0.12f, {200, 200, 60, 255}};
inline constexpr float kPhysics3DSpinTorque = 20.0f;
inline constexpr uint64_t kPhysics3DSpinKeyFrames[2] = {40, 55};

// The UI's event system in the second scene and a 3D physics raycaster on its camera: the input script's tap on the
// particles' ground sphere (at the screen point, in points from the top left) reaches that sphere's click logger.
inline constexpr int64_t kPhysics3DUiEventsLocalID = 700;
inline constexpr int64_t kPhysics3DRaycasterLocalID = 710;
inline constexpr uint64_t kPhysics3DTapFrame = 100;
inline constexpr double kPhysics3DTapPoint[2] = {187.5 + 1.5 * 83.375, 333.5 - 2.3 * 83.375};

// Spring joints, furthest behind and drawn at the camera's left, clear of the ball and of the experiments above: a
// ball hanging from a world-anchored spring that falls from where it hangs to its stretch (weight over spring below
// the anchor) and settles there, and a swing ball that hangs at its stretch from the start on a spring that breaks
// under kPhysics3DSwingBreakForce when a hammer ball dropped on it strikes it; the swing's PhysicsContactLogger logs
// the break once, with the force, and the joint is gone. The tapped ground sphere's MouseMessageLogger logs the
// mouse messages the tap sends it.
inline constexpr float kPhysics3DJointsZ = 90.0f;
inline constexpr float kPhysics3DJointSpring = 10.0f;
inline constexpr float kPhysics3DJointDamper = 5.0f;
inline constexpr float kPhysics3DJointBallMass = 1.0f;
inline constexpr float kPhysics3DSwingBreakForce = 7.0f;
inline const Physics3DStageBody kPhysics3DHanging = {800, "Hanging", Vector3f(-1.7f, 1.9f, kPhysics3DJointsZ), 0.12f, {255, 100, 0, 255}};
inline const Physics3DStageBody kPhysics3DSwing = {820, "Swing", Vector3f(-1.1f, 1.3f, kPhysics3DJointsZ), 0.12f, {100, 255, 100, 255}};
inline const Physics3DStageBody kPhysics3DHammer = {840, "Hammer", Vector3f(-1.1f, 2.3f, kPhysics3DJointsZ), 0.12f, {150, 75, 0, 255}};
// The tapped sphere's mouse-message logger.
inline constexpr int64_t kPhysics3DMouseLoggerLocalID = 860;

// The collider rules, at the camera's left between the main ball and the joints: a ball falling through a trigger
// latch whose PhysicsContactLogger switches the latch's collider off in its "OnTriggerEnter", so neither side hears an
// "OnTriggerExit", onto a small floor sphere where it sleeps; and, not drawn, a body whose child sphere lies under a
// scale that is not a number, which logs the "Infinity or NaN" error with the sphere's path.
inline constexpr float kPhysics3DCollidersZ = 120.0f;
inline const Physics3DStageBody kPhysics3DLatchBall = {900, "LatchBall", Vector3f(-0.72f, 2.0f, kPhysics3DCollidersZ), 0.08f, {255, 200, 0, 255}};
inline const Physics3DStageBody kPhysics3DLatch = {920, "Latch", Vector3f(-0.72f, 1.5f, kPhysics3DCollidersZ), 0.12f, {0, 100, 200, 255}};
inline const Physics3DStageBody kPhysics3DLatchFloor = {940, "LatchFloor", Vector3f(-0.72f, 0.7f, kPhysics3DCollidersZ), 0.15f, {140, 70, 140, 255}};
// The body, the child under the broken scale, and the sphere's own object below it.
inline constexpr int64_t kPhysics3DNanBodyLocalID = 960;
inline const Vector3f kPhysics3DNanBodyPosition(1.0f, 1.0f, kPhysics3DCollidersZ);
inline constexpr const char* kPhysics3DNanSpherePath = "NanBody/NanScale/NanSphere";

// The input script of the stage's runs (the held up arrow, the tap).
std::string Physics3DInputScript();

// The stage's settings on a newly made manager; the other fields keep their defaults.
void FillPhysics3DStageSettings(PhysicsManager& settings);

DataFiles MakePhysics3DStageData(SampleDataSession& session);
}
