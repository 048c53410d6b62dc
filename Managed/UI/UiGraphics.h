// The UI graphic base with its registry and modifier interfaces; the input field keeps the properties game scripts
// touch (its text rules) until its own drawing lands.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/UiBehaviourBase.h"
#include "Managed/UI/UiPools.h"
#include "Managed/UI/UiTweens.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;

class MeshBuilder;

// Mesh effects: rewrite a graphic's geometry after it is built, on the legacy mesh or on the builder.
class VertexStreamModifier {
    ZORBEL_INTERFACE(VertexStreamModifier)
    virtual void ModifyLegacyMesh(Ref<Mesh> mesh) = 0;
    virtual void ModifyBuilder(Ref<MeshBuilder> builder) = 0;
};

// Gives the material a graphic draws with, from the material it would use.
class RenderMaterialModifier {
    ZORBEL_INTERFACE(RenderMaterialModifier)
    virtual Ref<Material> ModifiedMaterial(Ref<Material> baseMaterial) = 0;
};

// The base of every drawable UI element: colour, material and hit-test flag; registered with its canvas; rebuilds
// its mesh and material in the canvas update queue's graphic stage and hands them to its canvas renderer.
class UiGraphic : public UiBehaviourBase, public RebuildableElement {
    ZORBEL_CLASS(UiGraphic, UiBehaviourBase)
    using Callback = Events::EventAction<>;
    Ref<Material> customMaterial;
    Color tint;
    bool hitTestable;
    Ref<RectTransform> cachedRectTransform;
    Ref<CanvasRenderer> cachedCanvasRenderer;
    Ref<Canvas> cachedCanvas;
    bool verticesDirty;
    bool materialDirty;
    Ref<Callback> onLayoutDirty;
    Ref<Callback> onVerticesDirty;
    Ref<Callback> onMaterialDirty;
    Ref<TweenRunner<ColorTween>> colourTweenRunner;
    bool useLegacyMesh;

    static inline Ref<Material> defaultUiMaterial;
    static inline Ref<Texture2D> whiteTexture;
    static inline Ref<Mesh> workerMesh;
    static inline Ref<MeshBuilder> sharedBuilder;
    // The statics are made on first use.
    static Ref<MeshBuilder> SharedBuilder();

    void ctor();
    virtual Color Tint() { return tint; }
    virtual void SetTint(Color value);
    virtual bool HitTestable() { return hitTestable; }
    virtual void SetHitTestable(bool value) { hitTestable = value; }
    virtual void MarkAllDirty();
    virtual void MarkLayoutDirty();
    virtual void MarkVerticesDirty();
    virtual void MarkMaterialDirty();
    virtual Ref<Material> DefaultMaterial();
    virtual Ref<Material> CurrentMaterial();
    virtual void SetMaterial(Ref<Material> value);
    virtual Ref<Material> RenderMaterial();
    virtual Ref<Texture> MainTexture();
    virtual void CullingChanged();
    void RebuildForStage(RebuildStage stage) override;
    void LayoutPassDone() override {}
    void GraphicPassDone() override {}
    virtual void ApplyMaterial();
    virtual void ApplyGeometry();
    virtual void FillLegacyMesh(Ref<Mesh> mesh);
    virtual void FillBuilder(Ref<MeshBuilder> builder);
    virtual void SizeToContent() {}
    virtual bool HitTest(Vector2 screenPoint, Ref<Camera> eventCamera);
    virtual void FadeToColour(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    virtual void FadeToColour(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useColour);
    virtual void FadeToAlpha(float alpha, float duration, bool ignoreTimeScale);

    Ref<Transform> ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UiBehaviourBase::IsDestroyed(); }
    bool UseLegacyMesh() { return useLegacyMesh; }
    void SetUseLegacyMesh(bool value) { useLegacyMesh = value; }
    int32_t RenderDepth() { return GetCanvasRenderer()->get_absoluteDepth(); }
    Ref<RectTransform> GetRectTransform();
    Ref<CanvasRenderer> GetCanvasRenderer();
    Ref<Canvas> GetCanvas();
    Vector2 SnapPoint(Vector2 point);
    Rect SnappedRect();
    void AddLayoutDirtyListener(Ref<Callback> action);
    void RemoveLayoutDirtyListener(Ref<Callback> action);
    void AddVerticesDirtyListener(Ref<Callback> action);
    void RemoveVerticesDirtyListener(Ref<Callback> action);
    void AddMaterialDirtyListener(Ref<Callback> action);
    void RemoveMaterialDirtyListener(Ref<Callback> action);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override { MarkAllDirty(); }
    void OnCanvasHierarchyChanged() override;

    // The game's scripts read and write the tint and the material under these names.
    Color get_color() { return Tint(); }
    void set_color(Color value) { SetTint(value); }
    Ref<Material> get_material() { return CurrentMaterial(); }
    void set_material(Ref<Material> value) { SetMaterial(value); }

    static Ref<Mesh> WorkerMesh();

private:
    void FindCanvas();
    template<class I>
    Ref<UiList<Ref<Component>>> ComponentsOf(Ref<GameObject> gameObject);
};

// Which graphics draw on which canvas; the canvas raycaster walks a canvas's set.
class CanvasGraphicTable final : public System::Object {
    ZORBEL_CLASS(CanvasGraphicTable, System::Object)
    using GraphicSet = IndexedSet<Ref<UiGraphic>>;
    Ref<System::Collections::Generic::Dictionary<Ref<Canvas>, Ref<GraphicSet>>> graphicsByCanvas;

    void ctor();
    static Ref<CanvasGraphicTable> get_Instance();
    static void AddGraphic(Ref<Canvas> canvas, Ref<UiGraphic> graphic);
    static void RemoveGraphic(Ref<Canvas> canvas, Ref<UiGraphic> graphic);
    // Callers must not change the result.
    static Ref<GraphicSet> GraphicsOf(Ref<Canvas> canvas);

    static inline Ref<CanvasGraphicTable> s_Instance;
    static inline Ref<GraphicSet> emptyGraphicList;
};

void RegisterUiGraphics(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

