#pragma once
// A camera's image-effect chain: each effect reads the previous result and writes into an "ImageEffects Temp"
// temporary render texture; the last writes the chain's destination. The camera's two lists run after its opaque
// objects and at its end, between the targets of its camera stack. Main thread only.
//
//     RunImageFilterChain(passContext, source, destination, snapshot);
#include <cstdint>

#include "Runtime/Cameras/ImageFilterLists.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/RenderTexture.h"

struct ShaderPassContext;

// The effects run over a snapshot of the camera's list: an effect whose component an earlier one destroyed or
// disabled is skipped. Nothing runs while the device cannot run image effects.
void RunImageFilterChain(ShaderPassContext& passContext, RenderTexture* source, RenderTexture* destination,
    const dynamic_array<ImageFilter>& filters);
// Run the lists between the current camera stack's targets; return the texture the camera draws into afterwards.
RenderTexture* RunOpaqueImageFilters(const dynamic_array<ImageFilter>& filters);
RenderTexture* RunFinalImageFilters(const dynamic_array<ImageFilter>& filters);

// "ImageEffects Temp" temporaries of the camera's size, or null.
RenderTexture* GetImageEffectTemp(bool depth, bool hdr, bool twoSlices);
RenderTexture* GetImageEffectTempLike(const RenderTextureDesc& desc, bool hdr);
