/*
 * Wraps transforms in minimal renderer targets and registers them with a manager it owns, so a
 * frame update can be driven with no sprite renderer component. The constructor registers the
 * type's callbacks before any target can be added.
 */
#include "Tests/Runtime/2D/SpriteTransformJobRunner.h"

#include <memory>

#include "Runtime/2D/Renderer/SpriteRendererTransformJob.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

namespace
{
class SpriteTarget final : public RendererUpdateTarget
{
public:
    explicit SpriteTarget(TransformAccess access) : m_Access(access) {}
    int32_t GetRendererType() const override { return kRendererSprite; }
    TransformAccess GetTransformAccess() override { return m_Access; }
    bool HasSceneIndex() const override { return true; }

private:
    TransformAccess m_Access;
};
}

struct SpriteTransformJobRunner::State
{
    RendererUpdateManager manager{*GetTransformChangeDispatch()};
    // Held by pointer because the manager is handed a reference to the target, which must keep its
    // address when the vector grows.
    std::vector<std::unique_ptr<SpriteTarget>> targets;
};

SpriteTransformJobRunner::SpriteTransformJobRunner() : m_State(new State)
{
    m_State->manager.RegisterRendererType(kRendererSprite, 0, GetSpriteRendererUpdateCallbacks());
}

SpriteTransformJobRunner::~SpriteTransformJobRunner()
{
    // Targets leave the manager while both still exist; deleting the state then destroys the
    // vector before the manager, in reverse order of declaration.
    for (auto& target : m_State->targets)
        m_State->manager.RemoveRenderer(*target);
    delete m_State;
}

void SpriteTransformJobRunner::AddRenderer(TransformAccess transform)
{
    m_State->targets.push_back(std::make_unique<SpriteTarget>(transform));
    m_State->manager.AddRenderer(*m_State->targets.back());
}

void SpriteTransformJobRunner::RunFrame()
{
    m_State->manager.AdvanceFrame();
    m_State->manager.UpdateAll(nullptr);
}
