// Which object may be interacted with, and the fader groups found by tag; and the plain service settings holder.
#pragma once
#include <cstdint>

#include "Game/Framework/ColorFader.h"
#include "Game/Framework/SingletonBehaviour.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

using Managed::System::String;

// Each value names the tag of one fader group.
enum class FaderGroupTag : int32_t { FaderGroupA = 0, FaderGroupB = 1, FaderGroupC = 2 };
// The name of value 0 is the tag of faders never dimmed or restarted from the holder.
enum class ExemptFaderTag : int32_t { FaderExempt = 0 };
// The level objects' tags by value: each name is the tag itself.
enum class GameTag : int32_t { Piece = 0, Contact = 1, Connector = 2 };

class TagRegistry final : public SingletonBehaviour<TagRegistry> {
    ZORBEL_CLASS(TagRegistry, SingletonBehaviour<TagRegistry>)
    Ref<String> allowedName;
    bool allowAll;
    bool allowOnlyOne;

    void ctor();
    void AllowAll();
    void DenyAll() { allowAll = false; }
    void AllowOnly(Ref<String> name);
    bool IsAllowed(Ref<String> name);
    bool IsRestrictedToOne() { return allowOnlyOne; }

    // The active faders under the object tagged FaderHolderTag; empty when there is none.
    static Ref<Managed::System::Array<Ref<ColorFader>>> HolderFaders();
    static void DimHolderFaders();
    static void RestartHolderFaders();
    // Every fader under the group, inactive ones included.
    static void SetGroupFaders(Ref<GameObject> group, bool start);
    static void StartGroup(Ref<GameObject> group) { SetGroupFaders(group, true); }
    static void StopGroup(Ref<GameObject> group) { SetGroupFaders(group, false); }
    static void StopAllGroups();
    static void StartHiddenGroups();
    static void ShowHiddenGroupFaders();
};

class GameServices final : public SingletonBehaviour<GameServices> {
    ZORBEL_CLASS(GameServices, SingletonBehaviour<GameServices>)
    bool enabledFlag;
    Ref<String> text;
    void ctor();
    static Ref<GameServices> Get() { return get_Instance(); }
};

}  // namespace Game

ZORBEL_ENUM_DECL(Game::FaderGroupTag)
ZORBEL_ENUM_DECL(Game::ExemptFaderTag)
ZORBEL_ENUM_DECL(Game::GameTag)
