/*
 * Builds the data of a two-scene physics stage: settings and a scene list in the global managers,
 * a first scene with a camera and a loader script, and a second scene full of spheres.
 * MakePhysics3DStageData drives it: MakeBootData gets FillManagers and a callback for the first
 * scene, then a separate builder makes "level1", which joins the same set of files. The managed
 * runtime has to be up while scripts are added and until their scene is written, so it is started
 * once for each scene. The scene helpers report failure as false, which ends in an empty result.
 */
#include "Tools/SampleData/Physics3DStageData.h"

#include <optional>

#include "Game/Stages/FrameScaler.h"
#include "Game/Stages/FrameSceneLoader.h"
#include "Game/Stages/PhysicsContactLogger.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/Physics3DStageParts.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSphereMesh.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Below every component of the first scene.
constexpr int64_t kLoaderScriptAssetLocalID = 51;

// The physics settings make their fast cooker from the kit's foundation as they are constructed. In the player the
// kit starts with the engine, before the global managers are made; here it starts before the settings are made and
// stops once they are written, unless it was running already.
class PhysicsKitRunning
{
public:
    PhysicsKitRunning()
        : m_Started(!IsPhysicsStarted())
    {
        if (m_Started)
            PhysicsStartup();
    }
    ~PhysicsKitRunning()
    {
        if (m_Started)
            PhysicsShutdown();
    }
    // A copy would carry the same flag and shut the kit down a second time.
    PhysicsKitRunning(const PhysicsKitRunning&) = delete;
    PhysicsKitRunning& operator=(const PhysicsKitRunning&) = delete;

private:
    // True when this object did the starting, not merely when the kit is running; only then does
    // the destructor stop it.
    bool m_Started;
};

void FillManagers(SampleFileBuilder& managers)
{
    // A manager's local ID is its slot plus one, so slot 9 gives local ID 10.
    if (PhysicsManager* settings = managers.Create<PhysicsManager>(kPhysicsManagerIndex + 1))
        FillPhysics3DStageSettings(*settings);
    // The build settings are looked up rather than created: they must already be in this file when
    // the callback runs, or the scene list stays as it was.
    auto* build = dynamic_cast<BuildSettings*>(InstanceIdToObject(managers.InstanceIDOf(kBuildSettingsIndex + 1)));
    if (build == nullptr)
        return;
    SceneList scenes = build->GetScenes();
    // The path goes to the end of the list, while the loader asks for scene index 1, so the list
    // has to hold exactly one scene before this.
    scenes.push_back(core::string(kPhysics3DStageSecondScenePath));
    build->SetScenes(scenes);
}

// The camera at (0, 0, -10), as in the camera-sprite stage unless given a half height.
bool AddCamera(SampleFileBuilder& scene, int64_t localID, float halfHeight = 0.0f)
{
    GameObject* gameObject = MakeLevelObject(scene, localID, "Main Camera", kMainCameraTag, nullptr);
    // The IDs after the object's own are fixed offsets: with localID 1 the camera is 3, the render
    // settings 4 and the lightmap settings 5, which the header's constants for level0 repeat.
    Camera* camera = scene.Create<Camera>(localID + 2);
    RenderSettings* environment = scene.Create<RenderSettings>(localID + 3);
    LightmapSettings* lightmaps = scene.Create<LightmapSettings>(localID + 4);
    if (gameObject == nullptr || camera == nullptr || environment == nullptr || lightmaps == nullptr)
        return false;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    gameObject->AppendComponentNoAwake(*camera);
    FillMainCamera(*camera);
    // Must follow FillMainCamera so that this size is the one kept; 4 shows eight units from top
    // to bottom.
    if (halfHeight > 0.0f)
        camera->SetOrthographicSize(halfHeight);
    environment->m_Fog = false;
    environment->m_SkyboxMaterial = 0;
    return true;
}


bool AddLoader(SampleFileBuilder& scene)
{
    GameObject* gameObject = MakeLevelObject(scene, kPhysics3DLoaderLocalID, "SceneLoader", kUntagged, nullptr);
    if (gameObject == nullptr)
        return false;
    LevelScripts scripts(scene, kLoaderScriptAssetLocalID);
    ScriptingObjectRef instance = scripts.Add(*gameObject, kPhysics3DLoaderLocalID + 2, Game::FrameSceneLoader::StaticClass());
    // A script that was not added, or is of another class, comes out null here, before its fields
    // are touched.
    auto* loader = dynamic_cast<Game::FrameSceneLoader*>(static_cast<Managed::System::Object*>(instance));
    if (loader == nullptr)
        return false;
    loader->loadFrame = kPhysics3DStageLoadFrame;
    loader->sceneIndex = kPhysics3DStageSecondScene;
    loader->additive = false;
    return true;
}

// A sphere at the position: a static one, or with a body (mass 1, interpolated); logging its messages when asked.
bool AddSphere(SampleFileBuilder& scene, LevelScripts& scripts, const Physics3DStageSphere& sphere)
{
    // Offsets within a sphere's ID range: 2 collider, 3 body, 4 logger, 5 the ground's scaler, 6
    // to 8 the renderer's three objects. The ball at 210 thus reaches 218, and a new component has
    // to fit below the next sphere's ID.
    GameObject* gameObject = MakeLevelObject(scene, sphere.localID, sphere.name, kUntagged, nullptr);
    auto* collider = scene.Create<SphereCollider>(sphere.localID + 2);
    if (gameObject == nullptr || collider == nullptr)
        return false;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(sphere.position);
    collider->Reset();
    collider->SetRadius(sphere.radius);
    collider->SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    collider->SetIsTrigger(sphere.trigger);
    if (sphere.body)
    {
        auto* body = scene.Create<Rigidbody>(sphere.localID + 3);
        if (body == nullptr)
            return false;
        body->Reset();
        body->SetMass(1.0f);
        body->SetInterpolation(1);
        gameObject->AppendComponentNoAwake(*body);
    }
    gameObject->AppendComponentNoAwake(*collider);
    // Bodies are drawn over triggers, triggers over the ground.
    const int16_t order = sphere.body ? 2 : sphere.trigger ? 1 : 0;
    if (!AddSphereRenderer(scene, *gameObject, sphere.localID + 6, sphere.radius, sphere.colour, order))
        return false;
    if (sphere.logs && scripts.Add(*gameObject, sphere.localID + 4, Game::PhysicsContactLogger::StaticClass()) == nullptr)
        return false;
    return true;
}

// One body on the root carries both child colliders, so they move as one piece. The root's scale
// of 2 doubles the children's offsets and radii: they start at x 1.3 and 3.7 (2.5 minus and plus
// 1.2) with a radius of 0.5. The meshes use the unscaled radius because the same scale applies to
// them.
bool AddCompound(SampleFileBuilder& scene)
{
    GameObject* root = MakeLevelObject(scene, kPhysics3DCompoundLocalID, "Compound", kUntagged, nullptr);
    auto* body = scene.Create<Rigidbody>(kPhysics3DCompoundLocalID + 2);
    if (root == nullptr || body == nullptr)
        return false;
    Transform& transform = *root->GetTransformPtr<Transform>();
    transform.SetLocalPosition(Vector3f(kPhysics3DCompoundStartX, kPhysics3DCompoundStartY, 0.0f));
    transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    body->Reset();
    root->AppendComponentNoAwake(*body);
    int64_t localID = kPhysics3DCompoundLocalID + 4;
    for (float x : {-kPhysics3DCompoundChildX, kPhysics3DCompoundChildX})
    {
        GameObject* child = MakeLevelObject(scene, localID, x < 0.0f ? "CompoundLeft" : "CompoundRight", kUntagged, root);
        auto* collider = scene.Create<SphereCollider>(localID + 2);
        if (child == nullptr || collider == nullptr)
            return false;
        child->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        collider->Reset();
        collider->SetRadius(kPhysics3DCompoundChildRadius);
        child->AppendComponentNoAwake(*collider);
        if (!AddSphereRenderer(scene, *child, localID + 3, kPhysics3DCompoundChildRadius, kPhysics3DCompoundColour, 2))
            return false;
        // Each child fills six IDs, the last three being its renderer's: 234 to 239 on the left,
        // 240 to 245 on the right.
        localID += 6;
    }
    return true;
}

bool AddSpheres(SampleFileBuilder& scene)
{
    LevelScripts scripts(scene, kPhysics3DSecondSceneScriptAssetLocalID);
    for (const Physics3DStageSphere& sphere : kPhysics3DStageSpheres)
        if (!AddSphere(scene, scripts, sphere))
            return false;
    // The ground (the first sphere) grows on its frame.
    auto* ground = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kPhysics3DStageSpheres[0].localID)));
    ScriptingObjectRef instance = ground != nullptr
        ? scripts.Add(*ground, kPhysics3DStageSpheres[0].localID + 5, Game::FrameScaler::StaticClass())
        : nullptr;
    auto* scaler = dynamic_cast<Game::FrameScaler*>(static_cast<Managed::System::Object*>(instance));
    if (scaler == nullptr)
        return false;
    // At scale 1.5 the ground's radius goes from 5 to 7.5 around its centre at y -5, so its top
    // rises from 0 to 2.5.
    scaler->scaleFrame = kPhysics3DGroundScaleFrame;
    scaler->scale = kPhysics3DGroundScale;
    return AddCompound(scene) && AddPhysics3DBodies(scene, scripts);
}
}

// Uses three IDs in a row from filterLocalID: filter, renderer, mesh. The array size on colour is
// not enforced by the language, so callers must pass at least four bytes. Each call makes its own
// mesh, since radius and colour are stored in it.
bool AddSphereRenderer(SampleFileBuilder& scene, GameObject& gameObject, int64_t filterLocalID, float radius, const uint8_t colour[4], int16_t order)
{
    auto* filter = scene.Create<MeshFilter>(filterLocalID);
    auto* renderer = scene.Create<MeshRenderer>(filterLocalID + 1);
    auto* mesh = scene.Create<Mesh>(filterLocalID + 2);
    if (filter == nullptr || renderer == nullptr || mesh == nullptr)
        return false;
    mesh->SetName(gameObject.GetName());
    FillSphereMesh(*mesh, radius, colour);
    mesh->m_IsReadable = false;
    // The filter refers to the mesh by instance ID, so this offset must match the one the mesh was
    // created with.
    filter->SetSharedMesh(scene.InstanceIDOf(filterLocalID + 2));
    gameObject.AppendComponentNoAwake(*filter);
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(scene));
    renderer->SetSortingOrder(order);
    gameObject.AppendComponentNoAwake(*renderer);
    return true;
}

void FillPhysics3DStageSettings(PhysicsManager& settings)
{
    settings.SetGravity(Vector3f(0.0f, kPhysics3DStageGravityY, 0.0f));
    settings.SetBounceThreshold(kPhysics3DStageBounceThreshold);
    settings.SetBroadphaseType(kPhysics3DStageBroadphase);
    settings.SetWorldSubdivisions(kPhysics3DStageSubdivisions);
    // This pair is what lets the ghost ball on layer 8 fall through a ground on layer 0.
    settings.SetIgnoreLayerCollision(0, kPhysics3DGhostLayer, true);
}

DataFiles MakePhysics3DStageData(SampleDataSession& session)
{
    // The loader is stored with its fields, which only the managed runtime knows; it starts after the global
    // managers' file, whose own stored scripting manager would take its place, and lasts until the scene is written.
    std::optional<LevelScripting> scripting;
    // Stays false if the callback never runs or returns early, so either case gives an empty
    // result below.
    bool made = false;
    BootDataVariation variation;
    variation.fillManagers = FillManagers;
    // Its camera brings the first scene's lighting settings.
    variation.firstSceneLightmapSettings = false;
    // The spheres are drawn through the sample sprite material.
    variation.spriteShaders = true;
    // The callback holds references to locals of this function, so it may run only while this call
    // is active, as it does inside MakeBootData.
    variation.fillFirstScene = [&scripting, &made](SampleFileBuilder& scene) {
        scripting.emplace();
        if (!scripting->Ready())
        {
            ErrorString("The physics3d stage's scene loader needs the managed runtime, which did not start.");
            return;
        }
        made = AddCamera(scene, kPhysics3DCameraLocalID) && AddLoader(scene);
        if (!made)
            ErrorString("The physics3d stage's first scene could not be made.");
    };
    DataFiles files;
    {
        // The inner block limits the kit to MakeBootData, during which the physics settings are
        // created and written.
        const PhysicsKitRunning kit;
        files = MakeBootData(session, variation);
    }
    // Not earlier: the loader's fields are read from the live script while MakeBootData writes the
    // scene.
    scripting.reset();
    if (files.empty() || !made)
        return {};
    SampleFileBuilder second(session, "level1");
    FillFirstScene(second);
    scripting.emplace();
    // Ready is tested first because the steps after it add scripts; a failure stops the chain. The
    // builder's own failure state is checked separately below.
    const bool spheres = scripting->Ready() && AddCamera(second, kPhysics3DLevelCameraLocalID, kPhysics3DStageCameraHalfHeight) && AddSpheres(second);
    if (second.Failed() || !spheres)
    {
        ErrorString("The physics3d stage's second scene could not be made.");
        return {};
    }
    // Written before the runtime stops, since the scripts' stored fields come from it.
    files["level1"] = second.Write();
    scripting.reset();
    return files;
}
}
