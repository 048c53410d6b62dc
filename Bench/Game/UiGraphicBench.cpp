// A frame of 1,000 single-quad UI graphics rebuilt through the canvas update queue (builder, shared worker mesh,
// hand-over to their canvas renderers), against only filling the mesh builder with the same 1,000 quads.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiGraphics.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"

namespace {

using zorbel::Ref;
namespace Ui = Managed::OrvanEngine::UI;
using Managed::OrvanEngine::GameObject;

// A null parent leaves the object at the top of the hierarchy, as the canvas object needs. The
// rect transform is added first, because it is the rect that gets parented.
Ref<GameObject> UiObject(const char* name, Ref<GameObject> parent) {
    Ref<GameObject> object = zorbel::New<GameObject>(Managed::System::String::FromUtf8(name));
    Ref<Managed::OrvanEngine::RectTransform> rect = object->AddComponent<Managed::OrvanEngine::RectTransform>();
    if (parent) rect->SetParent(parent->get_transform());
    return object;
}

void BM_UiGraphicRebuildVsFillingTheBuilder(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    constexpr int kGraphics = 1000;
    Ref<GameObject> root = UiObject("Canvas", nullptr);
    root->AddComponent<Managed::OrvanEngine::Canvas>();
    std::vector<Ref<Ui::UiGraphic>> graphics;
    for (int i = 0; i < kGraphics; ++i) {
        Ref<GameObject> object = UiObject("Graphic", root);
        object->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        graphics.push_back(object->AddComponent<Ui::UiGraphic>());
        // The baseline measures FillBuilder, so the graphics are switched off the legacy mesh for
        // both sides to go through the mesh builder.
        graphics.back()->SetUseLegacyMesh(false);
    }
    // Made once, outside the timed passes, so the baseline does not pay for creating a builder.
    Ref<Ui::MeshBuilder> builder = zorbel::New<Ui::MeshBuilder>();
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            // The rebuild clears the dirty state, so each pass must mark every graphic again.
            // Without this, later passes would time a queue with nothing to rebuild.
            for (Ref<Ui::UiGraphic>& graphic : graphics) graphic->MarkVerticesDirty();
            Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
        },
        [&] {
            for (Ref<Ui::UiGraphic>& graphic : graphics) graphic->FillBuilder(builder);
        });
    // Each subject pass sets this flag and the baseline never does, so finding it clear shows that
    // the canvas update reached the first graphic.
    if (graphics.front()->verticesDirty) state.SkipWithError("the graphics were not rebuilt");
    DestroyObjectImmediately(GetCachedPtr(root.Object()));
}

BENCHMARK(BM_UiGraphicRebuildVsFillingTheBuilder)->Unit(benchmark::kMicrosecond);

}  // namespace
