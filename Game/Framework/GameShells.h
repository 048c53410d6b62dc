// Game classes other parts of the game reach before their own behaviour is built: their names, singleton bases and
// the members callers use. A member whose behaviour is still to come logs, once, that it is not supported yet.
#pragma once
#include "Game/Flow/LevelKinds.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/HelpPages.h"
#include "Game/Framework/ActivationHelpers.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/Framework/TapBehaviours.h"
#include "Game/Framework/SingletonBehaviour.h"
#include "Game/EffectScripts/ParticleEmissionHelper.h"
#include "Game/Framework/SoundController.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

// The level's player pieces, in the order they joined: one collection shared by every registry, made when the
// class is first used.
class ListenerRegistry final : public MonoBehaviour {
    ZORBEL_CLASS(ListenerRegistry, MonoBehaviour)
    static Ref<Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::Component>>> Shared();
    bool IsEmpty() { return Shared()->get_Count() == 0; }
    void Register(Ref<Managed::OrvanEngine::Component> piece) { Shared()->Add(piece); }
    int32_t get_Count() { return Shared()->get_Count(); }
    Ref<Managed::OrvanEngine::Component> EntryAt(int32_t index) { return Shared()->get_Item(index); }

private:
    static inline Ref<Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::Component>>> shared;
};



}  // namespace Game
