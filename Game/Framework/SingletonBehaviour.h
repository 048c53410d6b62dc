// The base of the game's one-of-a-kind script components: Instance looks the component up under the game root on
// every access (the root itself first, then its active descendants). A C++ base only: each singleton's managed
// parent is MonoBehaviour, since a generic class closed over the class that derives from it cannot be described
// before that class itself.
#pragma once
#include "Game/Framework/GameRoot.h"

namespace Game {

template<class T>
class SingletonBehaviour : public Managed::OrvanEngine::MonoBehaviour {
public:
    // The last T Instance returned; one per T.
    static inline Ref<T> instance;

    // Null when neither the root nor an active descendant has a T; raises when the root is missing.
    static Ref<T> get_Instance() {
        instance = GameRoot::Find()->template GetComponentInChildren<T>(false);
        return instance;
    }
};

}  // namespace Game
