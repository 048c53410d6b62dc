// Scripts' per-frame writes into materials and meshes: a float property set by identifier against the same set by
// name (the name is converted on every call), and 10,000 vertices handed over from a list against a bare copy of
// their bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Mono/BenchMonoManager.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace {

using zorbel::Ref;
namespace Api = Managed::OrvanEngine;
namespace ManagedSystem = Managed::System;

// Runs its body once per process through the local static, so both benchmarks can call it first
// and later calls cost only a guard check. The images and bindings are registered before
// StartScriptingRuntime.
void EnsureRenderingHost() {
    static bool started = [] {
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Api::RegisterManagedEngineImages();
        RegisterMaterialBindings();
        RegisterMeshBindings();
        const char* argv[] = {"BenchRenderingObjects"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        orvan::bench::CreateBenchMonoManager();
        return true;
    }();
    (void)started;
}

// Both lambdas reach the same material and property. The only difference is that one passes the
// ready identifier and the other the string.
void BM_SetFloatByIdentifierVsByName(benchmark::State& state) {
    EnsureRenderingHost();
    // Created before the inner block and destroyed after it, so the shader scope's destructor
    // still runs with the shared context in place.
    CreateSharedPassContext();
    {
        orvan::test::MaterialShaderScope shaders;
        Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes("Bench/Lit", false));
        ScriptMapper* mapper = CreateObject<ScriptMapper>();
        // The previous mapper is kept so that the slot can be given back before the mapper made
        // here is deleted. The global never points to a deleted object.
        GameManager* previous = GetGlobalManager(kScriptMapperIndex);
        SetGlobalManager(kScriptMapperIndex, mapper);
        // The name has to be entered, and the mapper installed, before Shader::Find asks for the
        // same string.
        mapper->AddShader(shader->GetInstanceID(), core::string("Bench/Lit"));
        Ref<Api::Material> material = zorbel::New<Api::Material>(Api::Shader::Find(ManagedSystem::String::FromUtf8("Bench/Lit")));
        Ref<ManagedSystem::String> name = ManagedSystem::String::FromUtf8("_Glossiness");
        const int32_t id = Api::Shader::PropertyToID(name);
        // Raised by both lambdas, so the addition weighs equally on each side and the calls don't
        // pass one constant.
        float value = 0.0f;
        orvan::bench::RunAgainstBaseline(state, 1000,
            [&] { material->SetFloat(id, value += 1.0f); },
            [&] { material->SetFloat(name, value += 1.0f); });
        // Destroys the native object behind the managed wrapper, while the shader and the mapper
        // still exist.
        DestroyObjectImmediately(GetCachedPtr(material.Object()));
        SetGlobalManager(kScriptMapperIndex, previous);
        DeleteObject(mapper);
    }
    DestroySharedPassContext();
}
BENCHMARK(BM_SetFloatByIdentifierVsByName);

void BM_SetVerticesOfTenThousandVsCopyingTheirBytes(benchmark::State& state) {
    EnsureRenderingHost();
    constexpr int32_t kVertices = 10000;
    Ref<Api::Mesh> mesh = zorbel::New<Api::Mesh>();
    // The argument reserves capacity only; the list is empty until the loop adds its 10,000
    // elements.
    Ref<ManagedSystem::Collections::Generic::List<Api::Vector3>> list =
        zorbel::New<ManagedSystem::Collections::Generic::List<Api::Vector3>>(kVertices);
    // Vertex 10, for example, becomes (10, 3, 0).
    for (int32_t i = 0; i < kVertices; ++i)
        list->Add(Api::Vector3{float(i), float(i % 7), 0.0f});
    std::vector<Api::Vector3> copy(kVertices);
    orvan::bench::RunAgainstBaseline(state, 10,
        [&] { mesh->SetVertices(list); },
        [&] {
            // Reads the list's backing array directly: 10,000 vertices of three floats, 120,000
            // bytes.
            std::memcpy(copy.data(), list->_items->Data(), sizeof(Api::Vector3) * kVertices);
            // Nothing reads the copy afterwards, so without these two calls the compiler could
            // drop the memcpy.
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    DestroyObjectImmediately(GetCachedPtr(mesh.Object()));
}
BENCHMARK(BM_SetVerticesOfTenThousandVsCopyingTheirBytes);

}  // namespace
