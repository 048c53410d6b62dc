#pragma once
// What running a command buffer needs of the layers above this library: blits through a material or the copy
// material, global textures in a pass context, texture copies and conversions, render nodes, read-backs. The
// player writes the entries when it starts; a command whose entry is null is told once and skipped. Main thread.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector2.h"

class ComputeBuffer;
class Material;
class RenderNodeQueue;
struct CommandDrawRecord;
struct RenderNode;
class RenderTexture;
class Texture;
struct ShaderPassContext;

struct CommandExecutionServices
{
    // Source null: the active target (the back buffer); destination null: the back buffer. flags are the
    // blit flags of the render paths (bit 0 binds the destination, bit 1 sets the main texture).
    void (*blit)(ShaderPassContext& context, Texture* source, RenderTexture* destination, Material* material, int32_t pass,
        const Vector2f& scale, const Vector2f& offset, uint32_t flags) = nullptr;
    void (*setGlobalTexture)(ShaderPassContext& context, int32_t nameID, Texture* texture) = nullptr;
    // Texel copies: region is source x, y, width, height, destination x, y; which of them a variant reads is as
    // for the recorded kind (1 whole, 2 element, 3 element and mip, 4 region). They log their own errors.
    void (*copyTexture)(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination, int32_t destinationElement,
        int32_t destinationMip, const int32_t region[6], int32_t variant) = nullptr;
    void (*convertTexture)(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement) = nullptr;
    // One render node per draw record, appended to the queue by the layer that owns render nodes: a live renderer
    // with a material builds its own; else a mesh with a material gets a node that draws the mesh. outIndices[i]
    // is record i's node, -1 for none. materials are the buffer's resolved material list.
    void (*buildDrawNodes)(RenderNodeQueue& queue, const CommandDrawRecord* records, size_t count, Material* const* materials,
        size_t materialCount, int32_t* outIndices) = nullptr;
    // A run without a caller's queue builds into its own; destroying it releases what its nodes hold.
    RenderNodeQueue* (*createNodeQueue)() = nullptr;
    void (*destroyNodeQueue)(RenderNodeQueue* queue) = nullptr;
    const RenderNode* (*queueNodes)(RenderNodeQueue& queue) = nullptr;
    // Read-backs with a managed callback, through the layer that keeps the requests: a request that cannot
    // start calls the callback at once with the invalid request; otherwise the callback waits for the data.
    void (*requestBufferReadback)(const ComputeBuffer* buffer, uint32_t size, uint32_t offset, void* callback) = nullptr;
    void (*requestTextureReadback)(const Texture* texture, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z,
        int32_t depth, int32_t destinationFormat, void* callback) = nullptr;
};

CommandExecutionServices& GetCommandExecutionServices();
