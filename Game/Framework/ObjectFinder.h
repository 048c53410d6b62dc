// The game-wide drag-in-progress flag: a component on a fixed-name object, found by name and cached while it lives;
// the camera does not pan while the flag is set.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class ObjectFinder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ObjectFinder, Managed::OrvanEngine::MonoBehaviour)
    bool dragActive;

    static constexpr const char* FinderObjectName = "DragLock";
    static inline Ref<ObjectFinder> instance;

    // The cached holder while it lives; otherwise searched again by name (null when the object or its component
    // is missing).
    static Ref<ObjectFinder> Find();
    bool DragActive() { return dragActive; }
    void SetDragActive(bool flag) { dragActive = flag; }
    // A missing holder raises the null-reference error.
    static void SetDragActiveGlobal(bool flag);
    static bool IsDragActiveGlobal();
};

void RegisterObjectFinder(zorbel::ImageBuilder& b);

}  // namespace Game
