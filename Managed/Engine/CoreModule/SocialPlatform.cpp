/*
 * Finds or builds the one platform object that scripts reach through SocialServices and publishes
 * the group's interfaces to the runtime. The static s_Platform is the shared state: set_Platform
 * overwrites it, get_Platform fills it on first need, and get_localUser goes through get_Platform,
 * so even a read can create the platform. The tables below describe the interfaces to the runtime
 * and take effect through RegisterSocialPlatformTypes.
 */
#include "Managed/Engine/CoreModule/SocialPlatform.h"

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Api.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine::SocialPlatforms {

Ref<SocialPlatformInterface> SocialServices::get_Platform() {
    // A platform put in place by set_Platform wins, and the default is then never built.
    if (!IsNull(s_Platform)) return s_Platform;
    // The core image cannot name the module's class: it is found by name, and holds no state of its own.
    const zorbel::Class* platformClass = zorbel::FindClassByTypeName(kPlatformTypeName);
    // ObjectNew only makes the object; its constructor runs separately below, so that a failure
    // there comes back in a variable.
    Ref<System::Object> made = Ref<System::Object>(zorbel::ObjectNew(platformClass));
    if (!IsNull(made)) {
        zorbel::Object* failure = nullptr;
        zorbel::RunDefaultCtor(made.Get(), &failure);
        // The object is kept only if its constructor reported no failure. As is a checked
        // conversion, so an object that does not implement the interface leaves s_Platform null.
        if (failure == nullptr) s_Platform = zorbel::As<SocialPlatformInterface>(made);
    }
    // Every way of ending up without a platform arrives here. Only the warning is limited to once:
    // s_Platform stays null, so each later call looks for the class again and can still succeed.
    if (IsNull(s_Platform) && !s_NoPlatformLogged) {
        s_NoPlatformLogged = true;
        Debug::LogWarning(Ref<System::Object>(System::String::FromUtf8(kNoPlatform)));
    }
    return s_Platform;
}

// Passing null drops the current platform, and the next get_Platform builds a default one again.
// The logged flag is not reset, so the warning is not repeated.
void SocialServices::set_Platform(Ref<SocialPlatformInterface> platform) { s_Platform = platform; }

Ref<SocialLocalUser> SocialServices::get_localUser() {
    Ref<SocialPlatformInterface> platform = get_Platform();
    return IsNull(platform) ? Ref<SocialLocalUser>() : platform->get_localUser();
}

// The runtime knows the struct's fields by this table, so a field added to RankRange needs a row
// here too.
ZORBEL_STRUCT_BEGIN(RankRange, "OrvanEngine.SocialPlatforms", "RankRange", CoreModuleImage)
    ZORBEL_FIELD(from, zorbel::kPublic)
    ZORBEL_FIELD(count, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(LocalUserInterface, "OrvanEngine.SocialPlatforms", "LocalUserInterface", CoreModuleImage)
    ZORBEL_METHOD(get_authenticated, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(LeaderboardInterface, "OrvanEngine.SocialPlatforms", "LeaderboardInterface", CoreModuleImage)
    ZORBEL_METHOD(get_id, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_userScope, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_range, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_timeScope, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(SocialPlatformInterface, "OrvanEngine.SocialPlatforms", "SocialPlatformInterface", CoreModuleImage)
    ZORBEL_METHOD(get_localUser, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Authenticate, void (Self::*)(Ref<LocalUserInterface>, Ref<AuthenticateCallback>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Authenticate, void (Self::*)(Ref<LocalUserInterface>, Ref<SuccessCallback>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LoadFriends, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LoadUsers, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LoadAchievementDescriptions, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LoadAchievements, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ReportProgress, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ReportScore, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(LoadScores, void (Self::*)(Ref<System::String>, Ref<ScoresCallback>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(LoadScores, void (Self::*)(Ref<LeaderboardInterface>, Ref<SuccessCallback>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsLeaderboardLoading, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ShowAchievementsUI, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ShowLeaderboardUI, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NewLeaderboard, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NewAchievement, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SocialServices, "OrvanEngine.SocialPlatforms", "SocialServices", CoreModuleImage)
    ZORBEL_METHOD(get_Platform, zorbel::kPublic)
    ZORBEL_METHOD(set_Platform, zorbel::kPublic)
    ZORBEL_METHOD(get_localUser, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(s_Platform, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_NoPlatformLogged, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterSocialPlatformTypes(zorbel::ImageBuilder& b) {
    // Registers the result types as well, so one call to this function covers the whole group.
    RegisterSocialResults(b);
    b.Add<RankRange>();
    b.Add<LocalUserInterface>();
    b.Add<LeaderboardInterface>();
    b.Add<SocialPlatformInterface>();
    b.Add<SocialServices>();
}

}  // namespace Managed::OrvanEngine::SocialPlatforms
