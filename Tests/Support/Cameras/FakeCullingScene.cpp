/*
 * Keeps nodes, bounds and owners in parallel vectors in which one index, the handle, stands for
 * the same renderer. Additions append, and removals fill the hole with the last entry and tell the
 * moved renderer its new handle. While culling is set, additions wait in a pending list until
 * FinishCulling hands them back to their renderers. The registration calls just leave text in the
 * journal.
 */
#include "Tests/Support/Cameras/FakeCullingScene.h"

#include <algorithm>

#include "Runtime/Cameras/Renderer.h"

namespace
{
std::string Named(const char* call, const Renderer& renderer)
{
    return std::string(call) + " " + std::to_string(renderer.GetInstanceID());
}
}

FakeCullingScene::FakeCullingScene()
{
    SetRendererCullingScene(this);
    SetRendererRegistrationServices(this);
}

FakeCullingScene::~FakeCullingScene()
{
    SetRendererCullingScene(nullptr);
    SetRendererRegistrationServices(nullptr);
}

int32_t FakeCullingScene::AddRenderer(Renderer& renderer)
{
    if (culling)
    {
        // A renderer that asks twice during culling is queued once, so FinishCulling updates it
        // once.
        if (std::find(pending.begin(), pending.end(), &renderer) == pending.end())
            pending.push_back(&renderer);
        return -1;
    }
    SceneNode node;
    node.renderer = &renderer;
    nodes.push_back(node);
    bounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    owners.push_back(&renderer);
    return static_cast<int32_t>(nodes.size() - 1);
}

void FakeCullingScene::RemoveRenderer(int32_t handle)
{
    journal.push_back("remove node " + std::to_string(handle));
    const size_t hole = static_cast<size_t>(handle);
    // All three vectors must move the same entry, or handles would mix one renderer's node with
    // another's bounds. With three entries, removing handle 0 copies entry 2 over entry 0 and
    // drops the tail.
    nodes.at(hole) = nodes.back();
    bounds.at(hole) = bounds.back();
    owners.at(hole) = owners.back();
    nodes.pop_back();
    bounds.pop_back();
    owners.pop_back();
    // False when the removed entry was the last one: nothing moved then, and hole lies past the
    // shortened vectors.
    if (hole < owners.size())
        owners[hole]->SetCullingSceneHandle(handle);
}

void FakeCullingScene::CancelPendingRenderer(Renderer& renderer)
{
    pending.erase(std::remove(pending.begin(), pending.end(), &renderer), pending.end());
}

void FakeCullingScene::AddToTransformSystem(Renderer& renderer)
{
    journal.push_back(Named("add transform", renderer));
}

void FakeCullingScene::RemoveFromTransformSystem(Renderer& renderer)
{
    journal.push_back(Named("remove transform", renderer));
}

void FakeCullingScene::MarkTransformChanged(Renderer& renderer)
{
    journal.push_back(Named("transform changed", renderer));
}

void FakeCullingScene::UpdateTransformInfo(Renderer& renderer)
{
    journal.push_back(Named("update transform", renderer));
}

int32_t FakeCullingScene::AddStreamingRenderer(Renderer& renderer)
{
    journal.push_back(Named("add streaming", renderer));
    return 40;
}

void FakeCullingScene::RemoveStreamingRenderer(int32_t slot)
{
    journal.push_back("remove streaming " + std::to_string(slot));
}

void FakeCullingScene::FinishCulling()
{
    // Clearing the switch and emptying pending come before the updates, so a renderer that adds
    // itself from UpdateAfterChange gets a node at once, and changes to pending don't touch the
    // list being walked.
    culling = false;
    std::vector<Renderer*> queued;
    queued.swap(pending);
    for (Renderer* renderer : queued)
        renderer->UpdateAfterChange();
}

const SceneNode* FakeCullingScene::NodeOf(const Renderer& renderer) const
{
    for (const SceneNode& node : nodes)
        if (node.renderer == static_cast<const BaseRenderer*>(&renderer))
            return &node;
    return nullptr;
}
