#pragma once
// The interface native rendering plug-ins reach the Metal device through, registered with the
// plug-in interface registry under two identifiers when the Metal device starts. Objects are
// handed out as plain pointers; they stay alive while the device holds them.
#include <cstdint>

namespace host::darwin
{
class Framework;
}
namespace host::metal
{
class CommandBuffer;
class CommandEncoder;
class Device;
class Texture;
struct RenderPassDescriptor;
}
struct RenderSurfaceBase;

struct MetalPluginInterface
{
    host::darwin::Framework* (*PluginMetalBundle)();
    host::metal::Device* (*PluginMetalDevice)();
    host::metal::CommandBuffer* (*PluginCurrentCommandBuffer)();
    // The open render encoder, else the open compute encoder; null when neither is.
    host::metal::CommandEncoder* (*PluginCurrentCommandEncoder)();
    void (*PluginEndCurrentCommandEncoder)();
    // A copy of the open render pass's descriptor (kept by the device until the next call); null without a pass.
    const host::metal::RenderPassDescriptor* (*PluginCurrentRenderPassDescriptor)();
    RenderSurfaceBase* (*PluginRenderSurfaceOfBuffer)(RenderSurfaceBase* buffer);
    // A colour display surface still waiting for its drawable acquires it first (once).
    host::metal::Texture* (*PluginTextureFromRenderBuffer)(RenderSurfaceBase* buffer);
    // Colour surfaces only (null for depth); acquires a pending drawable like the entry above.
    host::metal::Texture* (*PluginResolvedTextureFromRenderBuffer)(RenderSurfaceBase* buffer);
    // Depth surfaces only (null for colour).
    host::metal::Texture* (*PluginStencilTextureFromRenderBuffer)(RenderSurfaceBase* buffer);
};

inline constexpr uint64_t kMetalPluginInterfaceGuids[2][2] = {{0x992C8EAEA95811E5ull, 0x9A62C4B5B9876117ull},
                                                              {0x29F8F3D03833465Eull, 0x92138551C15D823Dull}};

// Registers the table under both identifiers (the registry keeps a first registration).
void RegisterMetalPluginInterface();
