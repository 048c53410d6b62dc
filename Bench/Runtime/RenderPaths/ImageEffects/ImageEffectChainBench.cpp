// A camera's chain of three pass-through image effects between two 64 x 64 render textures on the recording
// device (the chain's temporaries, their release and the three copies) against three plain copies between the
// same two textures. The chain should cost at most 1.2 times the copies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/FlareLayer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/ImageEffectChain.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// Times RunImageFilterChain over three filters whose callback does a single blit, against three
// direct blits through the same pass context. The setup replaces global state that both sides
// depend on: the graphics caps, the script mapper that knows the copy shader by name, and the
// render buffer pool. Each of these is put back after the timing. This pointer carries the pass
// context to the callback, whose parameters have no place for it, so it must be set before the
// chain runs.
ShaderPassContext* s_ChainBenchContext = nullptr;

void PassThroughEffect(Behaviour&, RenderTexture* source, RenderTexture* destination)
{
    BlitTexture(*s_ChainBenchContext, source, destination, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
}

RenderTexture* MakeChainBenchTarget()
{
    RenderTexture* texture = CreateObject<RenderTexture>();
    texture->AwakeAfterLoad(kDidLoadFromDisk);
    texture->SetWidth(64);
    texture->SetHeight(64);
    texture->Create();
    return texture;
}

void BM_ThreeEffectChainAgainstThreeBlits(benchmark::State& state)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t savedUsage[kGraphicsFormatCount];
    std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), savedUsage);
    const int32_t savedSupport = caps.imageEffectsSupported;
    // With all bits set for each format, no check against these masks can refuse a texture,
    // whatever the device reported.
    for (uint32_t& usage : caps.formatUsage)
        usage = 0xFFFFFFFFu;
    caps.imageEffectsSupported = 1;
    orvan::test::MaterialShaderScope shaders;
    Shader* copy = shaders.Load(orvan::test::MaterialTestShaderBytes("Hidden/BlitCopy", false));
    // Kept so that the earlier mapper can be reinstated before the temporary one is deleted.
    GameManager* previousMapper = GetGlobalManager(kScriptMapperIndex);
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    SetGlobalManager(kScriptMapperIndex, mapper);
    mapper->AddShader(copy->GetInstanceID(), core::string("Hidden/BlitCopy"));
    // Follows AddShader so that the name index includes the shader just added.
    mapper->RebuildNameIndex();
    RenderBufferManager* savedPool = GetRenderBufferManagerPointer();
    RenderBufferManager pool;
    SetRenderBufferManager(&pool);
    ShaderPassContext passContext;
    s_ChainBenchContext = &passContext;
    {
        RenderTexture* source = MakeChainBenchTarget();
        RenderTexture* destination = MakeChainBenchTarget();
        FlareLayer* components[3];
        dynamic_array<ImageFilter> chain(kMemTempAlloc);
        for (FlareLayer*& component : components)
        {
            // The component only fills the filter's Behaviour slot: PassThroughEffect ignores it,
            // so none of the flare layer's own work is timed.
            component = CreateObject<FlareLayer>();
            component->SetEnabledInternal(true);
            ImageFilter filter;
            filter.component = component;
            filter.componentID = component->GetInstanceID();
            filter.callback = &PassThroughEffect;
            chain.push_back(filter);
        }
        orvan::bench::RunAgainstBaseline(
            state, 1, [&] { RunImageFilterChain(passContext, source, destination, chain); },
            [&] {
                // The direction flips on each pass: source to destination, back to source, then to
                // destination again. No blit reads the texture it writes, and after three the
                // result is in destination, where the chain leaves its own.
                for (int i = 0; i < 3; ++i)
                    BlitTexture(passContext, i % 2 == 0 ? source : destination, i % 2 == 0 ? destination : source, 0, Vector2f(1, 1),
                        Vector2f(0, 0), kBlitBindTarget);
            });
        for (FlareLayer* component : components)
            DestroyObjectImmediately(component);
        DeleteObject(source);
        DeleteObject(destination);
    }
    // Empties the pool of the chain's temporaries while it is still the installed one; it is a
    // local and must be replaced as the global pool before it goes away.
    pool.Cleanup();
    SetRenderBufferManager(savedPool);
    // Done while the temporary mapper and the shader scope still exist, so that no blit material
    // is kept beyond the shader it uses.
    ForgetBlitMaterials();
    SetGlobalManager(kScriptMapperIndex, previousMapper);
    DeleteObject(mapper);
    std::copy(std::begin(savedUsage), std::end(savedUsage), caps.formatUsage);
    caps.imageEffectsSupported = savedSupport;
}
BENCHMARK(BM_ThreeEffectChainAgainstThreeBlits);
}
