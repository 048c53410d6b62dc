#pragma once
// Rendering one camera into the six faces of a cubemap (a readable Cubemap texture or a cube
// render texture), face by face at a 90-degree field of view, with every camera and device
// setting it changes put back after. Main thread only.
//
//     RenderCameraToCubemap(camera, cube, 63, nullptr, nullptr, 1, 2);
#include <cstdint>

class Camera;
class Texture;

// faceMask bit i selects face i (+X, -X, +Y, -Y, +Z, -Z); supersample >= 2 renders at that multiple
// of the face size and downsamples; stereoMode 0 and 1 are the eyes of an omni-directional stereo
// capture, 2 skips the UI hooks after each face. The callback and its data go to a scriptable
// pipeline's render. False, with an error naming the camera, when the target cannot be rendered to.
bool RenderCameraToCubemap(Camera& camera, Texture* target, uint32_t faceMask, void (*callback)(void*), void* userData, int32_t supersample,
    int32_t stereoMode);
