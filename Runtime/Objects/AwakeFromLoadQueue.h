#pragma once
// Objects that come to life together (loaded from a file, instantiated, activated), kept in 19
// lists chosen by class and woken list by list: global managers first, then game objects,
// transforms, textures, shaders and materials, physics bodies before colliders, other components,
// and script objects last. Waking always looks the object up again by its instance ID, so an
// object destroyed by an earlier awake of the same batch is skipped.
//
// A queue belongs to one thread (the main thread when it wakes).
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/Object.h"

class AwakeFromLoadQueue
{
public:
    static constexpr int kListCount = 19;
    // Lists the queue and other code refer to by number.
    enum : int
    {
        kManagersList = 0,
        kGameObjectsList = 1,
        kTransformsList = 2,
        kScriptsList = 18,
    };

    struct Item
    {
        Object* object;
        int32_t instanceID;
        const TypeDescriptor* type;
    };

    explicit AwakeFromLoadQueue(MemLabelId label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    // Room for n items in every list but the managers'.
    void Reserve(size_t n);
    void Add(Object& object);
    // Caches each object's type index and registers its instance ID, under the global object mutex.
    void RegisterAll();
    // Each list sorted by ascending instance ID; the game objects are woken with SendMessage
    // forbidden.
    void AwakeAllSorted(AwakeFromLoadMode mode);
    // Only the script list is sorted: by execution order, then by descending instance ID.
    void AwakeAll(AwakeFromLoadMode mode);
    void Clear();
    // Builds the hierarchy of the root of every queued transform that has none yet.
    void EnsureTransformHierarchies();

    static void AwakeLoadedObject(Object& object, AwakeFromLoadMode mode);
    // The list an object of this type is queued in.
    int GetListIndex(const TypeDescriptor* type) const;

    // The file the queued objects were read from, for messages about damaged objects: a scene's
    // objects keep no file identity once read, so the queue carries it while they wake.
    void SetSourcePath(const char* path) { m_SourcePath = path != nullptr ? path : ""; }
    // The source path of the queue whose objects are waking on this thread, else null.
    static const char* GetWakingSourcePath();

    const dynamic_array<Item>& GetList(int index) const { return m_Lists[index]; }
    size_t GetItemCount() const;
    bool IsEmpty() const { return GetItemCount() == 0; }

private:
    void AwakeList(int index, AwakeFromLoadMode mode);
    // A loaded component whose game object does not list it (a damaged list) is listed again,
    // before any game object wakes and repairs its list.
    void ReattachUnlistedComponents();
    void SortScriptsByExecutionOrder();

    // The classes the list choice tests, looked up in the type registry when the queue is made; a
    // class the build does not register stays null and never matches.
    struct SelectionTypes
    {
        const TypeDescriptor* transform;
        const TypeDescriptor* script;
        const TypeDescriptor* gameObject;
        const TypeDescriptor* animator;
        const TypeDescriptor* rigidbody;
        const TypeDescriptor* rigidbody2D;
        const TypeDescriptor* collider2D;
        const TypeDescriptor* canvas;
        const TypeDescriptor* component;
        const TypeDescriptor* gameManager;
        const TypeDescriptor* material;
        const TypeDescriptor* shader;
        const TypeDescriptor* texture;
    };

    dynamic_array<Item> m_Lists[kListCount];
    SelectionTypes m_Types;
    core::string m_SourcePath;
};
