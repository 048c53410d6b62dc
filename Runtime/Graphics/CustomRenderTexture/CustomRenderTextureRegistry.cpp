/*
 * Owns the update state of each custom render texture, keyed by the render texture's instance ID,
 * and keeps the manager's view of it current. SyncWithTextures runs before the manager's Update:
 * it drops states whose texture is gone, copies size and shape, requests updates for changed
 * materials and passes on the read dependencies. RecordMaterialVersions runs after the draws so
 * that their own material writes are not taken for changes. The manager holds pointers into these
 * states, so each is removed there before it is freed.
 */
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureRegistry.h"

#include <vector>

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"

namespace orvan::crt
{
namespace
{
// Gives 0 for no ID, a destroyed object or an object that is not a material, so losing a material
// also shows as a version change.
uint32_t CrtMaterialVersionOf(int32_t materialInstanceID)
{
    const Material* material = materialInstanceID != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(materialInstanceID)) : nullptr;
    return material != nullptr ? material->GetVersion() : 0;
}

// The initialisation material counts only while the texture initialises from it.
uint32_t CrtInitializationMaterialVersionOf(const CustomRenderTextureState& state)
{
    return state.initializationSource == InitializationSource::kMaterial ? CrtMaterialVersionOf(state.initializationMaterialInstanceID) : 0;
}
} // namespace

CustomRenderTextureRegistry::~CustomRenderTextureRegistry()
{
    // The states are freed after this body, so the manager, which may outlive the registry, must
    // let go of them first.
    for (auto& entry : m_States)
        m_Manager.Remove(entry.second.get());
}

CustomRenderTextureState& CustomRenderTextureRegistry::Add(int32_t textureInstanceID)
{
    // The map holds the states by unique_ptr, so their addresses stay fixed when it grows and the
    // manager's pointers remain valid.
    std::unique_ptr<CustomRenderTextureState>& slot = m_States[textureInstanceID];
    if (slot != nullptr)
        return *slot;
    slot = std::make_unique<CustomRenderTextureState>();
    slot->instanceID = textureInstanceID;
    // The manager sees the default modes here, neither of them realtime. A caller that then
    // changes a mode on the returned state must call ModesChanged.
    m_Manager.Add(slot.get());
    return *slot;
}

CustomRenderTextureState* CustomRenderTextureRegistry::Find(int32_t textureInstanceID)
{
    const auto found = m_States.find(textureInstanceID);
    return found != m_States.end() ? found->second.get() : nullptr;
}

void CustomRenderTextureRegistry::Remove(int32_t textureInstanceID)
{
    const auto found = m_States.find(textureInstanceID);
    if (found == m_States.end())
        return;
    m_Manager.Remove(found->second.get());
    m_States.erase(found);
}

void CustomRenderTextureRegistry::SyncWithTextures()
{
    // Removal waits until the loop is done, because erasing an entry while walking the map would
    // invalidate the iterator in use.
    std::vector<int32_t> destroyed;
    for (auto& [id, state] : m_States)
    {
        const RenderTexture* texture = dynamic_object_cast<RenderTexture>(InstanceIdToObject(id));
        if (texture == nullptr)
        {
            destroyed.push_back(id);
            continue;
        }
        const RenderTextureDesc& desc = texture->GetDesc();
        // Any dimension other than cube or 3D is treated as 2D, and only 3D textures keep their
        // depth; the rest get 1.
        const TextureShape shape = desc.dimension == int32_t(TextureShape::kCube) ? TextureShape::kCube
                                   : desc.dimension == int32_t(TextureShape::k3D) ? TextureShape::k3D
                                                                                  : TextureShape::k2D;
        const ZoneTextureSize size{desc.width, desc.height, shape == TextureShape::k3D ? desc.volumeDepth : 1};
        // Pixel-space zones and the whole-texture zone depend on the size.
        if (size.width != state->size.width || size.height != state->size.height || size.depth != state->size.depth)
            state->zonesDirty = true;
        state->size = size;
        state->shape = shape;
        state->name = texture->GetName();
        CheckMaterialVersions(*state);
    }
    for (int32_t id : destroyed)
        Remove(id);
    // Comes after the removals, so no dependency names a texture that has just gone.
    RefreshDependencies();
}

void CustomRenderTextureRegistry::CheckMaterialVersions(CustomRenderTextureState& state)
{
    const uint32_t material = CrtMaterialVersionOf(state.materialInstanceID);
    const uint32_t initialization = CrtInitializationMaterialVersionOf(state);
    // Versions are compared for inequality, not for growth, so swapping to a material with a lower
    // version counts too.
    const bool changed = material != state.materialVersion || initialization != state.initializationMaterialVersion;
    state.materialVersion = material;
    state.initializationMaterialVersion = initialization;
    // The manager ignores this request for realtime textures, which update by themselves.
    if (changed && state.materialVersionsSeen)
        m_Manager.RequestUpdate(&state, 1);
    state.materialVersionsSeen = true;
}

void CustomRenderTextureRegistry::RecordMaterialVersions()
{
    for (auto& entry : m_States)
    {
        CustomRenderTextureState& state = *entry.second;
        // Leaves materialVersionsSeen alone, so a state that has not been synced yet still gets
        // its first, record-only check.
        state.materialVersion = CrtMaterialVersionOf(state.materialInstanceID);
        state.initializationMaterialVersion = CrtInitializationMaterialVersionOf(state);
    }
}

void CustomRenderTextureRegistry::AddReadTextures(int32_t materialInstanceID, int32_t self, std::unordered_set<int32_t>& reads) const
{
    const Material* material = materialInstanceID != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(materialInstanceID)) : nullptr;
    if (material == nullptr)
        return;
    // Only textures with a state here matter for ordering; ordinary textures are skipped, and the
    // set merges a texture held in several slots.
    for (const auto& entry : material->GetSavedProperties().m_TexEnvs)
        if (entry.second.m_Texture != self && m_States.count(entry.second.m_Texture) != 0)
            reads.insert(entry.second.m_Texture);
}

void CustomRenderTextureRegistry::RefreshDependencies()
{
    TextureDependencies dependencies;
    for (const auto& [id, state] : m_States)
    {
        // Reading itself (its own previous contents) orders nothing.
        std::unordered_set<int32_t> reads;
        if (state->initializationTextureInstanceID != id && m_States.count(state->initializationTextureInstanceID) != 0)
            reads.insert(state->initializationTextureInstanceID);
        AddReadTextures(state->materialInstanceID, id, reads);
        if (state->initializationSource == InitializationSource::kMaterial)
            AddReadTextures(state->initializationMaterialInstanceID, id, reads);
        if (!reads.empty())
            dependencies.emplace(id, std::move(reads));
    }
    // Runs on every sync, so unchanged dependencies stop here and spare the manager a new sort.
    // Otherwise one copy is kept for the next comparison and the other is moved to the manager.
    if (dependencies == m_Dependencies)
        return;
    m_Dependencies = dependencies;
    m_Manager.SetDependencies(std::move(dependencies));
}

CustomRenderTextureManager& GetCustomRenderTextureManager()
{
    static CustomRenderTextureManager manager;
    return manager;
}

CustomRenderTextureRegistry& GetCustomRenderTextureRegistry()
{
    // Fetching the manager first finishes its construction before the registry's. Statics are
    // destroyed in reverse order, so the manager still exists when the registry's destructor calls
    // it.
    static CustomRenderTextureRegistry registry(GetCustomRenderTextureManager());
    return registry;
}
} // namespace orvan::crt
