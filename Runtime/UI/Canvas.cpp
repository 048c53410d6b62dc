// The canvas component: its stored form, its settings and their propagation, and its lifecycle.
#include "Runtime/UI/Canvas.h"

#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/CanvasChangeSystems.h"
#include "Runtime/UI/CanvasHelpers.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
constexpr uint32_t kSortingLayerIDFlags = 0x800001;
constexpr uint32_t kSortingOrderFlags = 1;
constexpr uint32_t kTargetDisplayFlags = 1;
// Data of version 2 or lower lacks the channels field. The class writes kVersion 3, so only older
// data takes the fallback below.
constexpr int kLastVersionWithoutChannelsFlag = 2;
// Texture coordinate 1, normal and tangent: what older data drew with.
constexpr int32_t kOlderDataShaderChannels = 25;
constexpr float kMinimumScale = 0.0001f;
constexpr float kMinimumLoadedScale = 0.001f;

// Awake mode bits.
constexpr int kAwakeLoadedBits = 1 | 2;
constexpr int kAwakeLoaded = 1;
constexpr int kAwakeCreated = 4;
constexpr int kAwakeActivated = 8;
constexpr int kAwakeAnimated = 16;

// Runs for each canvas a hierarchy broadcast reaches. The order flag is set even outside the
// update lists, but only a canvas in them looks for its parent again.
void HandleCanvasHierarchyChanged(Object* receiver, int, MessageData&)
{
    auto* canvas = static_cast<Canvas*>(receiver);
    canvas->GetElementStore().SetFlags(CanvasElementStore::kOrderChanged);
    if (!canvas->IsInUpdateLists())
        return;
    // The parent comes first: the matrix refresh climbs the parent links to the root, and an old
    // link would give the wrong root's matrix.
    canvas->UpdateParentCanvas();
    canvas->RefreshRootMatrixAndFlags();
}

void InitializeCanvasClass()
{
    GetMessageHandlers().RegisterMessageHandler(Canvas::GetClassTypeStatic(), kOnCanvasHierarchyChanged, &HandleCanvasHierarchyChanged, nullptr);
    RegisterCanvasChangeSystems();
}

float ClampBucketSize(float value)
{
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0. So -0.5
    // and NaN give 0, 0.3 stays, and 1.7 gives 1.
    if (!(value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

int16_t SortingLayerValueOf(int32_t id)
{
    TagManager* tags = GetTagManager();
    return tags != nullptr ? static_cast<int16_t>(tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id))) : 0;
}
}

ORVAN_IMPLEMENT_CLASS(Canvas, &InitializeCanvasClass, nullptr, &UnregisterCanvasChangeSystems)

Canvas::~Canvas()
{
    // Users let go of their resources first. The wait then ends the batch jobs, which read
    // elements through a raw pointer, before the store is emptied.
    ClearAssetUsers(m_BatchUsers);
    WaitCanvasBatches(m_BatchSet);
    m_ElementStore.Clear(true);
}

// Stored form.

template<class TTransfer>
void Canvas::TransferFields(TTransfer& transfer)
{
    // The order of these calls is the stored layout, shared by the write, read, type tree and
    // converting paths. Moving, adding or dropping one changes the format for all of them.
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    TransferPPtr(transfer, m_Camera, "m_Camera", "PPtr<Camera>");
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag");
    // Runs after the channels transfer, so the fallback replaces whatever that left in the field.
    // The other transfers compile this test away.
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        if (transfer.StoredVersionAtMost(kLastVersionWithoutChannelsFlag))
            m_AdditionalShaderChannelsFlag = kOlderDataShaderChannels;
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kSortingLayerIDFlags);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kSortingOrderFlags);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kTargetDisplayFlags);
}

void Canvas::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

// Does no version conversion: the stream must already have the current layout. Older data has to
// go through TransferConvertingRead.
void Canvas::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Canvas::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    // The camera is the only object reference among the stored fields, so a remap needs to visit
    // nothing else here.
    TransferPPtr(transfer, m_Camera, "m_Camera", "PPtr<Camera>");
}

void Canvas::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    transfer.SetVersion(kVersion);
    TransferFields(transfer);
}

void Canvas::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    transfer.SetVersion(kVersion);
    TransferFields(transfer);
}

// Plain assignments: nothing is sorted or broadcast, and the m_Last copies keep their former
// values until a later AwakeAfterLoad brings them up to date.
void Canvas::SetStoredSettings(const StoredSettings& s)
{
    m_RenderMode = s.renderMode;
    m_Camera = s.cameraInstanceID;
    m_PlaneDistance = s.planeDistance;
    m_PixelPerfect = s.pixelPerfect;
    m_OverrideSorting = s.overrideSorting;
    m_OverridePixelPerfect = s.overridePixelPerfect;
    m_SortingOrder = s.sortingOrder;
    m_TargetDisplay = s.targetDisplay;
}

// Settings.

Canvas* Canvas::GetRootCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return c;
}

const Canvas* Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

Canvas* Canvas::GetSortingCanvas()
{
    Canvas* c = this;
    // Stops at the first overriding canvas, or at the root whatever its flag says. With a root of
    // order 5, an overriding child of order 9 and a plain grandchild, the grandchild resolves to
    // the child and sorts with 9.
    while (c->m_ParentCanvas != nullptr && !c->m_OverrideSorting)
        c = c->m_ParentCanvas;
    return c;
}

const Canvas* Canvas::GetSortingCanvas() const
{
    return const_cast<Canvas*>(this)->GetSortingCanvas();
}

Canvas* Canvas::GetPixelPerfectCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverridePixelPerfect)
        c = c->m_ParentCanvas;
    return c;
}

int32_t Canvas::GetEffectiveRenderMode() const
{
    const Canvas* root = GetRootCanvas();
    // Camera mode needs a camera that still resolves; without one the whole tree counts as
    // overlay. Callers that decide on sorting must therefore use this and not the stored mode.
    if (root->m_RenderMode == kCanvasScreenSpaceCamera && root->GetWorldCamera() == nullptr)
        return kCanvasScreenSpaceOverlay;
    return root->m_RenderMode;
}

void Canvas::SetRenderMode(int32_t mode)
{
    // The mode is written to the root only. On a nested canvas GetRenderMode still returns that
    // canvas's own stored value afterwards.
    Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == mode)
        return;
    root->m_RenderMode = mode;
    root->UpdateCanvasRectTransform(true);
}

float Canvas::GetScaleFactor() const
{
    return GetRootCanvas()->m_ScaleFactor;
}

void Canvas::SetScaleFactor(float value)
{
    Canvas* root = GetRootCanvas();
    // NaN has to be caught here, because it would pass both the minimum test and the equality test
    // below and be stored.
    if (std::isnan(value))
        return;
    if (value < kMinimumScale)
        value = kMinimumScale;
    // The first call goes through even when the value is unchanged. Setting 1 on a new canvas,
    // whose factor is already 1, still marks the factor as set and broadcasts; a second call with
    // 1 returns here.
    if (root->m_ScaleFactorSet != 0 && value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    root->m_ScaleFactorSet = 1;
    root->BroadcastDimensionsChanged();
}

float Canvas::GetReferencePixelsPerUnit() const
{
    return GetRootCanvas()->m_ReferencePixelsPerUnit;
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    if (std::isnan(value))
        return;
    if (value < kMinimumScale)
        value = kMinimumScale;
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    root->m_ReferencePixelsPerUnit = value;
    root->BroadcastDimensionsChanged();
}

bool Canvas::GetPixelPerfect()
{
    return GetPixelPerfectCanvas()->m_PixelPerfect;
}

void Canvas::SetOverrideSorting(bool value)
{
    // Overriding has no meaning for a root, which already sorts by its own values, so the request
    // is dropped there.
    if (IsRootCanvas() || value == m_OverrideSorting)
        return;
    m_OverrideSorting = value;
    ApplyOverrideSorting();
}

int32_t Canvas::GetSortingOrder() const
{
    return GetSortingCanvas()->m_SortingOrder;
}

void Canvas::SetSortingOrder(int32_t value)
{
    // A nested canvas without the override reads its order from further up, so a value stored here
    // would have no effect on it.
    if (!IsRootCanvas() && !m_OverrideSorting)
        return;
    // Kept in 16 bits: only orders from -32768 to 32767 come through unchanged.
    m_SortingOrder = static_cast<int16_t>(value);
    if (GetEffectiveRenderMode() == kCanvasScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortCanvases();
}

int32_t Canvas::GetSortingLayerID() const
{
    return GetSortingCanvas()->m_SortingLayerID;
}

void Canvas::SetSortingLayerID(int32_t id)
{
    // Overlay canvases are not ordered by layer, so the call leaves the stored ID alone.
    if (GetEffectiveRenderMode() == kCanvasScreenSpaceOverlay)
        return;
    if (!IsRootCanvas() && !m_OverrideSorting)
        return;
    // An unknown ID falls back to layer 0 before the equality test, so on a canvas already at
    // layer 0 it changes nothing.
    TagManager* tags = GetTagManager();
    if (tags == nullptr || !tags->IsValidSortingLayerID(static_cast<uint32_t>(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    // The layer's sort value is cached beside its ID. Code that changes the ID must refresh both,
    // as AwakeAfterLoad does after loading.
    m_SortingLayerValue = SortingLayerValueOf(id);
}

int32_t Canvas::GetTargetDisplay() const
{
    return GetRootCanvas()->m_TargetDisplay;
}

Camera* Canvas::GetWorldCamera() const
{
    // The camera is held as an instance ID and looked up on each call, so no pointer is kept that
    // could outlive it. An object of another type gives null.
    return dynamic_object_cast<Camera>(InstanceIdToObject(GetRootCanvas()->m_Camera));
}

void Canvas::SetWorldCamera(Camera* camera)
{
    Canvas* root = GetRootCanvas();
    const int32_t id = camera != nullptr ? camera->GetInstanceID() : 0;
    if (id != root->m_Camera)
        root->m_Camera = id;
    // Outside the ID test on purpose of effect: setting the same camera again still realigns the
    // root and broadcasts its dimensions.
    if (root->m_RenderMode == kCanvasScreenSpaceCamera)
    {
        root->UpdateCanvasRectTransform(true);
        root->BroadcastDimensionsChanged();
    }
}

void Canvas::SetPlaneDistance(float value)
{
    // The distance goes to this canvas and not to the root. A nested canvas only stores it;
    // sorting and rebuilding follow for a root alone.
    if (std::isnan(value) || value == m_PlaneDistance)
        return;
    m_PlaneDistance = value;
    if (IsRootCanvas())
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortCanvases();
        m_ElementStore.SetFlags(CanvasElementStore::kBothFlags);
    }
}

int32_t Canvas::GetRenderOrder() const
{
    CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? static_cast<int32_t>(manager->IndexOfCanvas(this)) : 0;
}

Transform* Canvas::GetCanvasTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

RectTransform* Canvas::GetCanvasRectTransform() const
{
    return dynamic_cast<RectTransform*>(GetCanvasTransform());
}

Matrix4x4f Canvas::GetRootWorldToLocal() const
{
    Transform* transform = GetRootCanvas()->GetCanvasTransform();
    // Without a transform the identity stands in, so callers get a usable matrix in either case.
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : IdentityMatrix();
}

Matrix4x4f Canvas::GetRootLocalToWorld() const
{
    Transform* transform = GetRootCanvas()->GetCanvasTransform();
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : IdentityMatrix();
}

// The message comes back through HandleCanvasHierarchyChanged, where every listed canvas in the
// subtree, this one included, finds its parent again.
void Canvas::BroadcastHierarchyChanged()
{
    if (Transform* transform = GetCanvasTransform())
    {
        MessageData data;
        transform->BroadcastMessage(kOnCanvasHierarchyChanged, data);
    }
}

void Canvas::BroadcastDimensionsChanged()
{
    if (Transform* transform = GetCanvasTransform())
    {
        MessageData data;
        transform->BroadcastMessage(kOnRectTransformDimensionsChange, data);
    }
}

void Canvas::RefreshRootMatrixAndFlags()
{
    // The store keeps a copy of the root's matrix, so this has to run again whenever the canvas
    // may have gained a different root.
    m_ElementStore.rootWorldToLocal = GetRootWorldToLocal();
    m_ElementStore.SetFlags(CanvasElementStore::kBothFlags);
}

void Canvas::ClearBatches()
{
    // The batch renderers drop what they hold before the set gives up its sheets and geometry.
    // Both flags are then set because the canvas has nothing left to draw from.
    ClearAssetUsers(m_BatchUsers);
    ClearCanvasBatchSet(m_BatchSet);
    m_ElementStore.SetFlags(CanvasElementStore::kBothFlags);
}

// Lifecycle.

void Canvas::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    m_ElementStore.SetFlags(CanvasElementStore::kBothFlags);
    // Loaded data is held to the ranges the setters keep.
    m_SortingBucketNormalizedSize = ClampBucketSize(m_SortingBucketNormalizedSize);
    // A NaN distance from data or animation is replaced by the last one noted, which keeps it out
    // of sorting and of the comparisons below.
    if (std::isnan(m_PlaneDistance))
        m_PlaneDistance = m_LastPlaneDistance;
    if ((mode & (kAwakeLoaded | kAwakeCreated)) != 0 && IsInUpdateLists())
    {
        UpdateCanvasRectTransform(true);
        BroadcastDimensionsChanged();
    }
    // Only the layer ID is stored, so its sort value is worked out again on loading, creation and
    // activation.
    if ((mode & (kAwakeLoaded | kAwakeCreated | kAwakeActivated)) != 0)
        m_SortingLayerValue = SortingLayerValueOf(m_SortingLayerID);
    // Notes the loaded values as the starting point, so that the first animated awake does not
    // take them for changes. It runs after the clamping above and so notes the corrected values.
    if ((mode & kAwakeLoadedBits) != 0)
    {
        m_LastOverrideSorting = m_OverrideSorting;
        m_LastPixelPerfect = m_PixelPerfect;
        m_LastPlaneDistance = m_PlaneDistance;
        m_LastSortingBucketSize = m_SortingBucketNormalizedSize;
    }
    // Animated fields change without their setters, so each is compared with its last noted value
    // and the setter's follow-up work is done here. A root going from 100 to 80 in plane distance
    // is sorted again and flagged; an unchanged one costs only the comparison.
    if ((mode & kAwakeAnimated) != 0)
    {
        if (m_PlaneDistance != m_LastPlaneDistance)
        {
            m_LastPlaneDistance = m_PlaneDistance;
            if (IsRootCanvas())
            {
                if (CanvasManager* manager = GetCanvasManagerPtr())
                    manager->SortCanvases();
                m_ElementStore.SetFlags(CanvasElementStore::kBothFlags);
            }
        }
        if (m_PixelPerfect != m_LastPixelPerfect)
        {
            m_LastPixelPerfect = m_PixelPerfect;
            BroadcastDimensionsChanged();
        }
        if (m_OverrideSorting != m_LastOverrideSorting)
            ApplyOverrideSorting();
        if (m_SortingBucketNormalizedSize != m_LastSortingBucketSize)
        {
            m_LastSortingBucketSize = m_SortingBucketNormalizedSize;
            m_ElementStore.SetFlags(CanvasElementStore::kBothFlags);
        }
    }
}

void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_ScaleFactor < kMinimumLoadedScale)
        m_ScaleFactor = kMinimumLoadedScale;
    m_SortingBucketNormalizedSize = ClampBucketSize(m_SortingBucketNormalizedSize);
    if (m_ParentCanvas != nullptr)
    {
        CanvasManager* manager = GetCanvasManagerPtr();
        // A canvas with a parent belongs in one of two places: the parent's nested list without
        // the override, or the manager's list with it. The branches below move it when the flag
        // and its place disagree.
        const bool nested = Contains(m_ParentCanvas->m_NestedCanvases, this);
        bool changed = false;
        if (!nested && !m_OverrideSorting)
        {
            m_ParentCanvas->m_NestedCanvases.push_back(this);
            if (manager != nullptr)
                manager->RemoveCanvas(this);
            changed = true;
        }
        else if (nested && m_OverrideSorting)
        {
            EraseFirst(m_ParentCanvas->m_NestedCanvases, this);
            if (manager != nullptr)
                manager->AddCanvas(this);
            changed = true;
        }
        if (changed)
        {
            // Canvases below may now resolve differently, so they are told before this one
            // refreshes its own matrix.
            BroadcastHierarchyChanged();
            RefreshRootMatrixAndFlags();
        }
    }
    if (GetEffectiveRenderMode() == kCanvasScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortCanvases();
    if (GameObject* gameObject = GetGameObjectPtr())
        if (gameObject->QueryComponent<RectTransform>() == nullptr)
            AddComponentByClassName(*gameObject, "RectTransform", nullptr);
    m_ElementStore.SetFlags(CanvasElementStore::kBothFlags);
}

void Canvas::EnterUpdateLists()
{
    if (Transform* transform = GetCanvasTransform())
        SetCanvasTransformInterest(*transform, true);
    // The parent link is normally still null here, so the canvas joins the manager as a root
    // would. The broadcast that follows lets it find a parent.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(this);
    m_BeingDestroyed = 0;
    BroadcastHierarchyChanged();
    // After the broadcast, since that may have changed the parent and with it the root.
    RefreshRootMatrixAndFlags();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->m_ElementStore.SetFlags(CanvasElementStore::kBothFlags);
}

void Canvas::LeaveUpdateLists()
{
    // Chooses the list by the same rule CheckConsistency keeps. It reads the parent link, so that
    // link may be cleared only after the removal.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(this);
    }
    else
        RemoveNestedCanvas(*m_ParentCanvas, *this);
    BroadcastHierarchyChanged();
    m_ParentCanvas = nullptr;
    ClearElementStoreAndFree();
    if (Transform* transform = GetCanvasTransform())
        SetCanvasTransformInterest(*transform, false);
}

void Canvas::Deactivate(DeactivateReason reason)
{
    // A canvas on its way out is never chosen as a parent by the canvases its leaving wakes.
    if (reason != kNormalDeactivate)
        m_BeingDestroyed = 1;
    Behaviour::Deactivate(reason);
}

void Canvas::NotifyDestroying()
{
    // Set before the broadcast, so that canvases looking for a parent in response already see this
    // one as going away.
    m_BeingDestroyed = 1;
    if (GetGameObjectPtr() != nullptr)
        BroadcastHierarchyChanged();
}

void Canvas::CleanupBeforeDestroy()
{
    m_BeingDestroyed = 1;
    ClearElementStore();
    ClearBatches();
    ForgetDestroyedCanvas();
    // The base cleanup comes last, once the elements, the batches and the links to other canvases
    // have been dealt with.
    Behaviour::CleanupBeforeDestroy();
}
}
