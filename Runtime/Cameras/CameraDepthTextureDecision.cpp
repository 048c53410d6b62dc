/*
 * Reduces a camera's requested depth texture bits to those that must be made and decides the soft
 * particles keyword, with rendering paths 2 and 3 treated as deferred.
 */
#include "Runtime/Cameras/CameraDepthTextureDecision.h"

#include "Runtime/Cameras/Camera.h"

DepthTextureDecision DecideDepthTextures(const DepthTextureInputs& in)
{
    DepthTextureDecision out;
    const bool softParticles = !in.orthographic && in.qualitySoftParticles;
    const bool deferred = in.renderingPath == 2 || in.renderingPath == 3;
    // Set ahead of the early return, so the keyword holds even when no texture is made.
    if (softParticles && deferred)
        out.softParticlesKeyword = true;

    uint32_t mode = in.depthTextureMode;
    if (deferred)
    {
        if (!in.deferredKeepsDepth)
            mode |= kDepthTextureDepth;
        // The deferred paths provide the normals themselves.
        mode &= ~uint32_t(kDepthTextureDepthNormals);
        if (in.deferredKeepsDepth)
            mode &= ~uint32_t(kDepthTextureDepth);
    }
    else if (in.screenSpaceShadows)
    {
        mode |= kDepthTextureDepth;
    }
    // Other request bits are dropped, so they alone cannot cause a texture.
    mode &= kDepthTextureDepth | kDepthTextureDepthNormals;
    if (mode == 0 || !in.depthFormatRenderable || !in.cameraValid)
        return out;
    if ((mode & kDepthTextureDepth) != 0 && softParticles)
        out.softParticlesKeyword = true;
    out.textures = mode;
    return out;
}
