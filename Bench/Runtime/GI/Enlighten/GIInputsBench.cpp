// What the runtime manager pays every frame to find out whether GI inputs changed: the light step
// with 100 unchanged lights against the same step when all 100 changed (a removal and an update
// command each), and a 20-property material's GI hash against hashing the same bytes in one go.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
// Runs two comparisons through RunAgainstBaseline, each with its own world built first and taken
// down after. The light one creates 100 objects with a transform and a point light, installs its
// own lightmap settings and query hooks in global slots, and lets a manager see the lights once
// before timing. The material one fills the material's properties and a flat byte buffer side by
// side, so both hashes cover comparable data. Global state changed during setup is put back or
// cleared at the end, after the objects that were made under it are gone.
Transform* MakeLitObject(const Vector3f& position)
{
    GameObject* gameObject = CreateObject<GameObject>();
    gameObject->Reset();
    Transform* transform = CreateObject<Transform>();
    transform->Reset();
    gameObject->InsertTransformFirst(*transform);
    gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    gameObject->Activate();
    transform->SetPosition(position);
    return transform;
}

// Components last to first, then the game object.
void DeleteLitObject(GameObject* gameObject)
{
    // The count is read again on each pass because the container shrinks. An entry is popped and
    // the component's link to its game object cleared before the component is deleted, so neither
    // side is left pointing at the other while it is destroyed.
    while (gameObject->GetComponentCount() > 0)
    {
        Orvan::Component& component = gameObject->GetComponentAt(gameObject->GetComponentCount() - 1);
        gameObject->GetComponentContainerInternal().pop_back();
        ComponentAccess::SetGameObjectInternal(component, nullptr);
        DeleteObject(&component);
    }
    DeleteObject(gameObject);
}

void BM_UpdateLightsUnchangedVsChanged(benchmark::State& state)
{
    EnsureGameObjectSystemStarted();
    InstallTransformHierarchyWalk();
    SetConsolePrintHook([](int, const char*, va_list) { return false; });
    CreateLightManager();
    LightmapSettings* settings = CreateObject<LightmapSettings>();
    settings->Reset();
    settings->m_LightmapsMode = 0;
    // The settings object already in the slot is kept, so that it can be put back once the timing
    // is over.
    GameManager* previous = GetGlobalManager(kLightmapSettingsIndex);
    SetGlobalManager(kLightmapSettingsIndex, settings);
    SetRealtimeGISupportQuery([] { return true; });
    SetLightmapBakeTypeQuery(nullptr);
    std::vector<Light*> lights;
    for (int i = 0; i < 100; ++i)
    {
        Transform* transform = MakeLitObject(Vector3f(float(i), 0.0f, 0.0f));
        Light* light = AddComponent<Light>(transform->GetGameObject());
        light->SetType(kLightPoint);
        lights.push_back(light);
    }
    // Transform changes left over from building the lights are handled here, ahead of the timed
    // steps.
    GetLightManager()->ProcessTransformChanges();
    {
        // The inner block ends the manager's life before the lights and the light manager it
        // worked with are destroyed.
        EnlightenRuntimeManager manager;
        manager.GetUpdateManager();
        // The first call meets all 100 lights as new. Doing it here keeps that cost out of the
        // unchanged case.
        UpdateLights(manager);
        bool bright = false;
        orvan::bench::RunAgainstBaseline(
            state, 1, [&] { UpdateLights(manager); },
            [&] {
                // The value must differ from the previous call's, or nothing would count as
                // changed: the first call sets 2, the second 1, the third 2 again. The
                // UpdateLights call that follows in the same lambda takes the changes in, so a
                // later unchanged step finds none waiting.
                bright = !bright;
                for (Light* light : lights)
                    light->SetIntensity(bright ? 2.0f : 1.0f);
                UpdateLights(manager);
            });
        benchmark::DoNotOptimize(manager.currentLights.size());
    }
    // Each light is deleted along with its game object, so the pointers in the vector must not be
    // used after this loop.
    for (Light* light : lights)
        DeleteLitObject(&light->GetGameObject());
    DestroyLightManager();
    SetRealtimeGISupportQuery(nullptr);
    // The slot has to stop pointing at the benchmark's settings before they are deleted on the
    // next line.
    SetGlobalManager(kLightmapSettingsIndex, previous);
    DeleteObject(settings);
    SetConsolePrintHook(nullptr);
}
BENCHMARK(BM_UpdateLightsUnchangedVsChanged);

void BM_HashMaterialForGIVsRawHash(benchmark::State& state)
{
    EnsureGameObjectSystemStarted();
    Material* material = CreateObject<Material>();
    material->Reset();
    // The bytes the GI hash reads of the properties, hashed in one call as the baseline.
    std::vector<uint8_t> raw;
    // Adds the object's bytes at the end with no padding or separators between entries.
    const auto append = [&raw](const void* bytes, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        raw.insert(raw.end(), p, p + size);
    };
    for (int i = 0; i < 20; ++i)
    {
        const std::string text = "_Property" + std::to_string(i);
        FastPropertyName name;
        InitFastPropertyName(name, text.c_str());
        append(text.data(), text.size());
        // Even numbers become floats and odd ones colours, ten of each. The buffer ends up with
        // 210 bytes of names (ten of 10 characters, ten of 11), 40 of floats and 160 of colours,
        // 410 in all.
        if (i % 2 == 0)
        {
            const float value = float(i) * 0.5f;
            material->GetSavedProperties().m_Floats[name] = value;
            append(&value, sizeof(value));
        }
        else
        {
            const ColorRGBAf color(float(i) / 20.0f, 0.5f, 0.25f, 1.0f);
            material->GetSavedProperties().m_Colors[name] = color;
            append(&color, sizeof(color));
        }
    }
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { benchmark::DoNotOptimize(HashMaterialForGI(material)); },
        [&] {
            Hash128 h;
            ComputeHash128(raw.data(), raw.size(), &h.u64[0], &h.u64[1]);
            benchmark::DoNotOptimize(h);
        });
    DeleteObject(material);
}
BENCHMARK(BM_HashMaterialForGIVsRawHash);
}
