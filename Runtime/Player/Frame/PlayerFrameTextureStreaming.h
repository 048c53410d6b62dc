#pragma once
// Ties the texture mip streaming manager to the player: renderers, meshes, materials, lightmaps and
// cameras as its scene, the quality levels that switch it and its per-frame update. Called by
// InstallPlayerLoopCallbacks.
void InstallTextureStreamingFrameServices();
