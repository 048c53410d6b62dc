/*
 * Tracks the enabled GUI elements and uses that list to draw them and to find the one under a
 * screen position. Enabling or disabling an element only queues a change; a layer's draw replays
 * the queue into an ordered set of instance IDs, then resolves, sorts and draws the elements. The
 * hit test reads the same set without replaying the queue, so it sees the elements as of the last
 * draw. The registry behind all this is shared by every layer, and the functions that use it do
 * nothing while it does not exist.
 */
#include "Runtime/RenderPaths/GUIElements.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/GUIElementSet.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(GUIElement, nullptr, nullptr, nullptr)
ORVAN_IMPLEMENT_CLASS(GUILayer, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass)

namespace
{
constexpr uint32_t kIgnoreRaycastLayer = 2;

struct GUIElementChange
{
    bool add;
    int32_t instanceID;
};

// Holds instance IDs, not pointers, so an ID that no longer leads to an element is skipped at
// lookup instead of being followed.
struct GUIElementRegistry
{
    explicit GUIElementRegistry(FixedBlockAllocator& pool) : elements(pool) {}

    GUIElementSet elements;
    dynamic_array<GUIElementChange> pendingChanges{kMemRenderer};

    void ApplyPendingChanges()
    {
        // The changes must be replayed in the order they were queued: an element enabled and then
        // disabled before a draw ends up absent, while the reverse order would keep it. Repeated
        // adds or removes are harmless, as the set ignores them.
        for (const GUIElementChange& change : pendingChanges)
        {
            if (change.add)
                elements.Insert(change.instanceID);
            else
                elements.Erase(change.instanceID);
        }
        pendingChanges.clear();
    }
};

GUIElementRegistry* gGUIElements = nullptr;

float LocalZ(GUIElement& element)
{
    Transform* transform = element.GetGameObjectPtr() != nullptr ? element.GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

uint32_t LayerBit(const GUIElement& element)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    // The mask keeps the shift below 32, where shifting a 32-bit value is defined. An element
    // without a game object gets no bit, so no culling mask lets it through.
    return gameObject != nullptr ? 1u << (gameObject->GetLayer() & 31) : 0u;
}
}

void GUILayer::InitializeClass()
{
    FixedBlockAllocator* pool = GetGUIPoolAllocator();
    if (gGUIElements == nullptr && pool != nullptr)
        gGUIElements = ORVAN_NEW(GUIElementRegistry, kMemRenderer, *pool);
}

void GUILayer::CleanupClass()
{
    // Deleting the registry returns the set's nodes to the GUI pool, so the pool must still exist
    // here.
    ORVAN_DELETE(gGUIElements, kMemRenderer);
    gGUIElements = nullptr;
}

void GUIElement::EnterUpdateLists()
{
    if (gGUIElements != nullptr)
        gGUIElements->pendingChanges.push_back(GUIElementChange{true, GetInstanceID()});
}

void GUIElement::LeaveUpdateLists()
{
    if (gGUIElements != nullptr)
        gGUIElements->pendingChanges.push_back(GUIElementChange{false, GetInstanceID()});
}

void RenderGUILayer(GUILayer&, uint32_t cullingMask, ShaderPassContext& passContext, const Rectf& pixelRect)
{
    if (gGUIElements == nullptr)
        return;
    gGUIElements->ApplyPendingChanges();
    if (gGUIElements->elements.Empty())
        return;
    dynamic_array<GUIElement*> elements(kMemTempAlloc);
    elements.reserve(gGUIElements->elements.Size());
    gGUIElements->elements.ForEach([&elements](int32_t id) {
        if (GUIElement* element = dynamic_object_cast<GUIElement>(InstanceIdToObject(id)))
            elements.push_back(element);
    });
    // Smaller z is drawn first, so larger z comes out later. The sort is not stable: elements with
    // equal z have no promised order between them.
    std::sort(elements.begin(), elements.end(), [](GUIElement* a, GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    for (GUIElement* element : elements)
        if ((LayerBit(*element) & cullingMask) != 0)
            element->DrawInCameraRect(pixelRect, passContext);
}

GUIElement* GUILayerHitTest(GUILayer& layer, int x, int y)
{
    GameObject* gameObject = layer.GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr || gGUIElements == nullptr)
        return nullptr;
    Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(float(x), float(y), camera->GetNear()));
    // Written as a negated range test so that a NaN coordinate is rejected too. The upper edges
    // are outside.
    if (!(viewport.x >= 0 && viewport.x < 1 && viewport.y >= 0 && viewport.y < 1))
        return nullptr;
    ScreenManager* screen = GetScreenManagerPointer();
    float px = viewport.x * float(screen != nullptr ? screen->GetWidth() : 0);
    float py = viewport.y * float(screen != nullptr ? screen->GetHeight() : 0);
    // Elements on the ignored layer are never hit, even when the camera draws them: a mask of
    // 0xFFFFFFFF becomes 0xFFFFFFFB.
    uint32_t mask = camera->GetCullingMask() & ~(1u << kIgnoreRaycastLayer);
    Rectf cameraRect = camera->GetPixelRect();
    GUIElement* best = nullptr;
    float bestZ = 0;
    gGUIElements->elements.ForEach([&](int32_t id) {
        GUIElement* element = dynamic_object_cast<GUIElement>(InstanceIdToObject(id));
        if (element == nullptr || (LayerBit(*element) & mask) == 0)
            return;
        Rectf r = element->ComputeScreenRect(cameraRect);
        // The left and low edges belong to the rectangle, the far ones do not, so touching
        // rectangles never both claim a point. With x 10 and width 20, 10 is inside and 30 is not.
        if (!(r.x <= px && px < r.x + r.width && r.y <= py && py < r.y + r.height))
            return;
        float z = LocalZ(*element);
        // The comparison is strict and IDs are visited in ascending order, so among equal z values
        // the lowest ID wins.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    });
    return best;
}

void RenderCameraGUILayer(Camera& camera, ShaderPassContext& passContext)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    if (layer == nullptr || !layer->GetEnabled())
        return;
    RenderGUILayer(*layer, camera.GetCullingMask(), passContext, camera.GetPixelRect());
}
