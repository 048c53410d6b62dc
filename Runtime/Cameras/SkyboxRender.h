#pragma once
// Drawing the sky behind a camera: the sphere and cube vertex buffers made on first use, the sun
// handed to the sky shader, and the draw itself, centred on the camera with a projection whose far
// plane is at infinity. Main thread only.
#include <cstdint>

class Camera;
class GfxDevice;
class LightSharedSettings;
class Material;
struct ShaderPassContext;

// Draws the sky with the material for the camera; nothing without a material.
void RenderSkybox(Material* material, Camera& camera, ShaderPassContext& passContext, GfxDevice& device);
// The sun constants: the scene's sun, else the brightest directional light; none gives colour 0
// and direction (0, 0, -1).
void SetupSkyboxSun(const Camera& camera, ShaderPassContext& passContext, GfxDevice& device);
// The light the sky takes as its sun, or null.
LightSharedSettings* FindSkyboxSun();
// With the device's current matrices and the sky at the origin: one pass of a six-sided sky (the
// cube face of that pass), or every pass of the sky whose light mode draws skies. False when the
// material has no usable shader.
bool DrawSkyboxFace(Material& material, int32_t pass, ShaderPassContext& passContext, GfxDevice& device);
bool DrawSkybox(Material& material, ShaderPassContext& passContext, GfxDevice& device);
// Only for a camera that clears to the skybox and has a skybox material: camera events 14 and 15
// around the draw.
void RenderCameraSkybox(Camera& camera, ShaderPassContext& passContext, GfxDevice& device);
// Deletes the vertex buffers (on the device that made them, when it is still the current one);
// the engine's clean-up calls it once buffers exist.
void ReleaseSkyboxBuffers();
// The sphere's vertex count once made, 0 before.
int32_t GetSkyboxSphereVertexCount();

// Raised while a reflection probe is being rendered: the sky then gets no sun colour.
void BeginReflectionProbeRender();
void EndReflectionProbeRender();
int32_t GetReflectionProbeRenderNesting();
