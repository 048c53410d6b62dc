// The drag lock: a component on a fixed-name object, found once and cached, whose flag is set while a scene object
// is dragged; the camera does not pan while it is set.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class ObjectFinder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ObjectFinder, Managed::OrvanEngine::MonoBehaviour)
    bool locked;

    static constexpr const char* HolderName = "DragLock";
    static inline Ref<ObjectFinder> instance;
    static inline bool lookedUp = false;

    // Null when no object of the fixed name carries the component; the lookup is made once.
    static Ref<ObjectFinder> GetInstance();
    static bool IsDragLocked();
};

void RegisterObjectFinder(zorbel::ImageBuilder& b);

}  // namespace Game
