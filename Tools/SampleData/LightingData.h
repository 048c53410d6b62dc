#pragma once
// The lighting stage: a perspective "Main Camera" looking down on a grey floor and two cubes, all drawn by mesh
// renderers with "Sample/Lit", casting and receiving shadows. "Sun", a directional light with soft shadows in two
// cascades, shadows "SunCube"; "Lamp", a spot with hard shadows, and "Bulb", a point light with shadows, light and
// shadow "LampCube". Quality "shadows" 2 at the low shadow resolution; plain: "shadows" 0, the same scene unshadowed.
// The deferred variants draw the same scene on a deferred path (see LightingVariant).
// The numbers below are the scene as the frame checker projects it.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr float kLightingCameraPosition[3] = {0.0f, 7.0f, -8.5f};
// Degrees down from the horizon; the camera looks along +z.
inline constexpr float kLightingCameraPitch = 38.0f;
inline constexpr float kLightingCameraFieldOfView = 60.0f;
inline constexpr float kLightingCameraNear = 0.3f;
inline constexpr float kLightingCameraFar = 30.0f;

// The floor at y 0: x from -5 to 5, z from -6 to 8.
inline constexpr float kLightingFloorMin[2] = {-5.0f, -6.0f};
inline constexpr float kLightingFloorMax[2] = {5.0f, 8.0f};
// Unit cubes standing on the floor, by their centres.
inline constexpr float kSunCubeCentre[3] = {-1.0f, 0.5f, -2.5f};
inline constexpr float kLampCubeCentre[3] = {0.6f, 0.5f, 3.0f};

// The sun's rotation in degrees (pitch down, then yaw about y) and its shadow strength.
inline constexpr float kSunPitch = 50.0f;
inline constexpr float kSunYaw = 60.0f;
inline constexpr float kSunShadowStrength = 0.6f;
inline constexpr float kLampPosition[3] = {-1.4f, 2.2f, 3.0f};
inline constexpr float kLampPitch = 36.3f;
inline constexpr float kLampYaw = 90.0f;
inline constexpr float kLampSpotAngle = 80.0f;
inline constexpr float kLampRange = 9.0f;
inline constexpr float kLampShadowStrength = 0.8f;
inline constexpr float kBulbPosition[3] = {2.4f, 1.7f, 3.0f};
inline constexpr float kBulbRange = 4.5f;
inline constexpr float kBulbShadowStrength = 0.8f;

// A light-probe group of 2 x 2 x 2 probes (a box from its minimum corner, in steps), baked with only a constant term:
// red on the left (x minimum), blue on the right. "ProbeSphere", drawn by "Sample/ProbeLit" on its own layer (which no
// light lights) at its interpolated probe colour, is stored at kProbeSphereStart and moves kProbeSphereStep along x in
// every update; captured frame k shows it after k + 1 updates. It neither casts nor receives shadows and stays off
// every shadow.
inline constexpr float kProbeGroupMin[3] = {-2.5f, 0.0f, -5.5f};
inline constexpr float kProbeGroupStep[3] = {3.0f, 1.5f, 1.0f};
inline constexpr float kProbeLeftColour[3] = {0.9f, 0.1f, 0.1f};
inline constexpr float kProbeRightColour[3] = {0.1f, 0.15f, 0.9f};
inline constexpr float kProbeSphereStart[3] = {-2.6f, 0.6f, -5.0f};
inline constexpr float kProbeSphereStep = 0.4f;
inline constexpr float kProbeSphereRadius = 0.4f;
inline constexpr int32_t kProbeSphereLayer = 8;

// "Watch Camera" draws nothing (culling mask 0, no clear, below the main camera) and turns kWatchTurnDegrees about y
// each frame; its culling group watches three spheres with bands at the two distances from the camera.
inline constexpr float kWatchCameraPosition[3] = {0.0f, 1.0f, -7.0f};
inline constexpr float kWatchTurnDegrees = 45.0f;
inline constexpr float kWatchSpheres[3][3] = {{0.0f, 1.0f, 0.0f}, {6.0f, 1.0f, -7.0f}, {-6.0f, 1.0f, -7.0f}};
inline constexpr float kWatchSphereRadius = 0.5f;
inline constexpr float kWatchBands[2] = {4.0f, 6.5f};

// "Beacon", a point light that lights nothing (culling mask 0) high over the far right of the floor, draws a halo of
// half its range (the halo strength 0.5 times the range) with "Sample/Halo", added over the image.
inline constexpr float kBeaconPosition[3] = {3.2f, 2.4f, 7.5f};
inline constexpr float kBeaconRange = 2.0f;
inline constexpr float kBeaconColour[3] = {1.0f, 0.6f, 0.2f};
inline constexpr float kBeaconIntensity = 0.5f;

// "MirrorProbe", a realtime reflection probe refreshed every frame face by face (a refresh takes 8 frames; the first,
// requested as the probe is enabled, renders all faces at once), kMirrorProbeHeight over "MirrorCube", which "Sample/Mirror"
// draws as a mirror of the probe's cube: its top face reflects the probe's clear colour kMirrorProbeBackground, its
// front face the floor. The cube stands off every shadow, casts none, and no light lights it; the probe renders without
// shadows.
inline constexpr float kMirrorCubeCentre[3] = {1.3f, 0.5f, -4.0f};
inline constexpr float kMirrorProbeHeight = 1.5f;
inline constexpr float kMirrorProbeBackground[3] = {0.8f, 0.2f, 0.6f};
inline constexpr float kMirrorProbeBoxSize = 3.0f;

// "CookieProjector", an orthographic projector kProjectorHeight over the floor at kProjectorCentre (x, z) looking
// straight down, kProjectorSize wide each way from its axis, casts "Sample/ProjectorCookie" with a 2 x 2 cookie over the
// sun-lit floor: the texels at (-x, -z) and (+x, +z) are kProjectorCookieDark grey, the others white, so the floor under
// them is multiplied by that. "CleanCube" (kCleanCubeColour, drawn unlit by "Sample/UnlitIgnoresProjectors", whose
// sub-shader ignores projectors, casting no shadow) stands with its +x edge kCleanCubeReach inside the projector's square
// and stays its own colour there.
inline constexpr float kProjectorCentre[2] = {-2.2f, 0.8f};
inline constexpr float kProjectorHeight = 3.0f;
inline constexpr float kProjectorSize = 0.6f;
inline constexpr float kProjectorCookieDark = 0.25f;
inline constexpr float kCleanCubeColour[3] = {0.9f, 0.8f, 0.2f};
inline constexpr float kCleanCubeReach = 0.2f;

// "Lamp" carries a lens flare ("LampFlare", drawn by "Sample/Flare" through "Main Camera"'s flare layer): one element of
// kFlareElementColour over a white texture at the screen's centre, kFlareElementSize percent of the view across, added
// to the image. The flare fades in at kFlareFadeSpeed (the scene's flare fade speed) a second from the first frame.
inline constexpr float kFlareElementColour[3] = {0.0f, 0.5f, 0.0f};
inline constexpr float kFlareElementSize = 4.0f;
inline constexpr float kFlareFadeSpeed = 5.0f;

// "CubeCamera" at kCubeCapturePosition, disabled (it draws nothing by itself) and clearing to kCubeCaptureColour, renders
// itself once into the 16 x 16 cube render texture "CaptureCube" on its script's first update, and asks once more with
// the cubemap "LockedCube", which is not readable (the engine's error says so). "CubeFaceQuad", a unit quad facing the
// camera at kCubeFaceQuadCentre, shows the render texture's face 4 (+y, which sees only the clear colour) through
// "Sample/CubeFaceUp".
inline constexpr float kCubeCapturePosition[3] = {-3.0f, 0.5f, 5.0f};
inline constexpr float kCubeCaptureColour[3] = {0.2f, 0.9f, 0.9f};
inline constexpr float kCubeFaceQuadCentre[3] = {2.3f, 0.6f, -2.0f};

// "RedProbe" and "BlueProbe", baked reflection probes of kBlendProbeSize boxes side by side whose cubes are one colour
// each, and "ShinySphere" (kProbeSphereRadius, drawn by "Sample/ProbeBlend": its two probes' cubes blended by the
// blend factor, unlit), stored at kShinySphereStart and moved kProbeSphereStep along x every update from the red box
// into the blue one.
inline constexpr float kRedProbeCentre[3] = {-4.0f, 0.8f, 5.0f};
inline constexpr float kBlueProbeCentre[3] = {-1.6f, 0.8f, 5.0f};
inline constexpr float kBlendProbeSize = 2.4f;
inline constexpr float kRedProbeColour[3] = {0.9f, 0.15f, 0.15f};
inline constexpr float kBlueProbeColour[3] = {0.15f, 0.2f, 0.9f};
inline constexpr float kShinySphereStart[3] = {-3.9f, 0.8f, 5.0f};

// depthView: "Main Camera" carries the post-processing stack (with its hazard manager and director) showing the
// depth view from the start, and the data the stack's shaders.
inline constexpr int64_t kLightingPostProcessingLocalID = 1200;
// With the effects' director (LightingEffects other than kNone) the data also carries the deferred shaders and
// light-volume meshes, so that the director can turn "Main Camera" to the deferred shading path, and the scene has
// linear fog from kLightingFogStart to kLightingFogEnd (eye depth) in kLightingFogColour (gamma), which only the
// deferred fog effect draws: the stage's shaders have no fog of their own.
inline constexpr float kLightingFogStart = 9.0f;
inline constexpr float kLightingFogEnd = 21.0f;
inline constexpr float kLightingFogColour[3] = {0.75f, 0.8f, 0.9f};
// With the effects' director "Main Camera" renders into "LightingTarget", a kLightingTargetSize square render texture
// (8-bit, 24-bit depth, point-sampled), and "Target Display Camera", drawn after every other camera and clearing the
// screen to kLightingTargetBackdrop, shows it through "Sample/TargetCopy": texel for pixel with its top-left corner at
// screen pixel kLightingTargetShownAt (column, row from the top-left), and kLightingTargetEnlargement times as large
// at kLightingTargetEnlargedAt.
inline constexpr int32_t kLightingTargetSize = 64;
inline constexpr int32_t kLightingTargetShownAt[2] = {128, 16};
inline constexpr int32_t kLightingTargetEnlargement = 4;
inline constexpr int32_t kLightingTargetEnlargedAt[2] = {32, 112};
inline constexpr float kLightingTargetBackdrop[3] = {0.1f, 0.1f, 0.12f};
// With the effects' director "ProbeSphere" starts left of the view and crosses the target about 8 pixels a frame.
inline constexpr float kEffectsProbeSphereStart[3] = {-7.5f, 0.6f, -5.0f};
inline constexpr float kEffectsProbeSphereStep = 1.0f;


// The deferred variants' reflection probe: a box around "LampCube" whose cube texture is one colour; "LampCube" has
// reflectivity kLampCubeReflect ("_Reflect", which only the deferred shading path reads), so on that path its texels
// gain kLampCubeReflect times the probe colour.
inline constexpr float kReflectionProbeSize = 2.5f;
inline constexpr float kReflectionProbeBlend = 0.25f;
inline constexpr float kReflectionProbeColour[3] = {0.2f, 0.8f, 0.4f};
inline constexpr float kLampCubeReflect = 0.25f;

// What the stage draws the scene with: forward with shadows, forward without ("shadows" 0), or "Main Camera" on the
// deferred shading path or the legacy deferred lighting path, with HDR. The deferred variants add the deferred
// shaders (the graphics settings' deferred, deferred reflections and legacy deferred shaders,
// "Hidden/Internal-StencilWrite") and the light-volume meshes to the built-in resources.
enum class LightingVariant
{
    kShadowed,
    kPlain,
    kDeferredShading,
    // The deferred shading path on a camera without HDR: the light target multiplies and the final pass draws it.
    kDeferredShadingWithoutHDR,
    kLegacyDeferred,
};

// Whether "Main Camera" carries the post-processing stack and the lighting effects' director (and the data the
// stack's shaders), and what the director does: its phases by frame, every effect off (the camera changing as in the
// phases), occlusion, depth of field and frame blending throughout, or every effect off throughout (in both the camera
// stays forward and still).
enum class LightingEffects
{
    kNone,
    kPhases,
    kOff,
    kSteady,
    kSteadyOff,
};

DataFiles MakeLightingData(SampleDataSession& session, LightingVariant variant, bool depthView = false, LightingEffects effects = LightingEffects::kNone);
}
