#pragma once
// The sprites mode of the texture-sheet module, per renderer and frame on the main thread: the
// sprites' rectangles in their texture, and the first sprite's texture as the renderer's
// "_MainTex" (dropped again once the module no longer animates sprites).
class ParticleSystemRenderer;
class UVModule;

void UVModuleUpdateSprites(UVModule& module, ParticleSystemRenderer& renderer);
