/*
 * Joins the scripts' Game Center classes to the native glue in both directions. Script calls come
 * in through registered internal calls, which turn managed strings, arrays and callbacks into
 * native strings, vectors and strong handles before the glue sees them. Answers go back as a
 * method name with a list of std::any values: CallManaged finds the method, AddArgument converts
 * each value by the type it holds and the parameter it meets, and the call is invoked.
 * Registration also installs the managed side, so one call sets up both directions.
 */
#include "Classes/GameCenterBindings/GameCenterBindings.h"

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/GameCenter.h"
#include "Classes/GameCenterAchievements.h"
#include "Classes/GameCenterBindings/GameCenterScriptingClasses.h"
#include "Managed/Engine/GameCenterModule/GameCenterPlatform.h"
#include "Platform/iOS/BridgeEngine.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ImageConversion/TextureEncoding.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Zorbel/Api.h"

namespace
{
namespace gc = Managed::OrvanEngine::SocialPlatforms::GameCenter;
using Managed::System::String;
using zorbel::Ref;

// A managed object the glue holds: a strong handle, freed when the last holder lets go.
GameCenterObject Hold(ScriptingObjectRef object)
{
    // Null takes no handle: the holder stays empty and Target turns it back into null.
    if (object == nullptr)
        return nullptr;
    // The holder's pointer carries the handle number itself, not an address, so it must never be
    // dereferenced. Its deleter casts the number back and frees the handle.
    const uint32_t handle = zorbel::NewStrongHandle(reinterpret_cast<zorbel::Object*>(object));
    return GameCenterObject(reinterpret_cast<void*>(uintptr_t{handle}), [](void* held) {
        zorbel::FreeHandle(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(held)));
    });
}

// The reverse of Hold, and valid only for holders that Hold made. An empty holder is answered here
// without asking the runtime for a handle.
ScriptingObjectRef Target(const GameCenterObject& held)
{
    return held ? reinterpret_cast<ScriptingObjectRef>(zorbel::HandleTarget(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(held.get()))))
                : nullptr;
}

template<class T>
Ref<T> TargetAs(const GameCenterObject& held)
{
    return zorbel::As<T>(Ref<Managed::System::Object>(reinterpret_cast<Managed::System::Object*>(Target(held))));
}

// Keeps a missing text apart from an empty one: no value becomes a null reference, while a present
// text of length zero still goes through FromUtf8.
Ref<String> Text(const std::optional<std::string>& text)
{
    return text ? String::FromUtf8(*text) : Ref<String>();
}

gc::GcUserProfileData Managed(const GcUserProfileData& data)
{
    return {Text(data.userName), Text(data.userID), data.isFriend, TargetAs<Managed::OrvanEngine::Texture2D>(data.image)};
}

// The values are matched to the managed record by position. Neighbours of one type, such as hidden
// and points or the two description texts, could be swapped without a compile error, so the order
// here must follow the managed declaration.
gc::GcAchievementDescriptionData Managed(const GcAchievementDescriptionData& data)
{
    return {Text(data.identifier), Text(data.title), TargetAs<Managed::OrvanEngine::Texture2D>(data.image), Text(data.achievedDescription),
            Text(data.unachievedDescription), data.hidden, data.points};
}

gc::GcAchievementData Managed(const GcAchievementData& data)
{
    return {Text(data.identifier), data.percentComplete, data.completed, data.hidden, data.lastReportedDate};
}

gc::GcScoreData Managed(const GcScoreData& data)
{
    return {Text(data.leaderboardIdentifier), data.valueLow, data.valueHigh, data.date, Text(data.formattedValue), Text(data.playerID), data.rank};
}

// Arrays of these two records are allocated by the runtime's element class but filled with the C++
// stride, so both sizes must agree. With 8-byte references, an achievement is 8 + 8 + 3 * 4 = 28,
// padded to 32; a score is 8 + 3 * 4 = 20, padded to 24, then 8 + 8 + 4 = 44, padded to 48.
static_assert(sizeof(gc::GcAchievementData) == 32 && sizeof(gc::GcScoreData) == 48);

// An array of the record class the scripts' callback takes, of the class the module's record found; null when it
// found none (its build reported that).
template<class Native>
auto ManagedArray(const std::vector<Native>& records, ScriptingClassPtr GameCenterScriptingClasses::*elementClass)
{
    using Record = decltype(Managed(records.front()));
    // The caller picks the element class by member pointer, and it must be the class that belongs
    // to Native, since nothing here compares the two. The record type above comes from an
    // unevaluated front(), so an empty vector is fine.
    const GameCenterScriptingClasses* classes = GetGameCenterScriptingClasses();
    ScriptingClassPtr element = classes != nullptr ? classes->*elementClass : nullptr;
    Ref<Managed::System::Array<Record>> array(static_cast<Managed::System::Array<Record>*>(zorbel::ArrayNew(element, records.size())));
    // The null test sits in the loop condition so that a failed allocation skips the filling and
    // is returned as null. An empty list asks for an array of length 0.
    for (size_t i = 0; !zorbel::IsNull(array) && i < records.size(); ++i)
        array[static_cast<int32_t>(i)] = Managed(records[i]);
    return array;
}

// The managed values of one call, alive until it returns; value records go by their address, so their slots
// never move (a call carries at most a few).
struct CallValues
{
    // Each argument adds at most one record, so this capacity keeps push_back from reallocating.
    // Without it, a second record of the same kind could move the first and leave its address in
    // the call dangling.
    CallValues()
    {
        profiles.reserve(kManagedCallMaxArguments);
        descriptions.reserve(kManagedCallMaxArguments);
        scores.reserve(kManagedCallMaxArguments);
    }
    std::vector<gc::GcUserProfileData> profiles;
    std::vector<gc::GcAchievementDescriptionData> descriptions;
    std::vector<gc::GcScoreData> scores;
    // Needs no reserve: the call is given the address of the array object, not of the slot here,
    // so this vector may grow freely.
    std::vector<Ref<Managed::System::Object>> objects;
};

// Compares the parameter's class with T's. The index is tested first, so an argument beyond the
// method's last parameter answers false instead of asking for a type that does not exist.
template<class T>
bool ParameterIs(ScriptingMethodPtr method, int32_t index)
{
    return index < zorbel::MethodParamCount(method) && zorbel::MethodParamType(method, index)->klass == zorbel::TypeOf<T>().klass;
}

// Adds one argument the glue handed over, as the parameter wants it; false for a kind the glue never sends.
bool AddArgument(ManagedCall& call, ScriptingMethodPtr method, int32_t index, const std::any& argument, CallValues& values)
{
    // The pointer form of any_cast gives null unless the held type matches exactly, so the order
    // of these tests does not matter. It also means that a plain std::string is an unknown kind
    // here; texts must come as optional strings. An int meeting a bool parameter becomes a flag,
    // so both 1 and 2 arrive as true.
    if (const int* number = std::any_cast<int>(&argument))
    {
        if (ParameterIs<bool>(method, index))
            ManagedCallAddBool(call, *number != 0);
        else
            ManagedCallAddInt(call, *number);
        return true;
    }
    // Values meant for a 32-bit parameter must fit it, as the cast keeps only the low half:
    // 4294967301 would arrive as 5.
    if (const int64_t* wide = std::any_cast<int64_t>(&argument))
    {
        // A count the glue keeps wide goes into the parameter's 32 bits unless the parameter is wide too.
        if (ParameterIs<int64_t>(method, index))
            ManagedCallAddInt64(call, *wide);
        else
            ManagedCallAddInt(call, static_cast<int32_t>(*wide));
        return true;
    }
    // The comma operator drops the adder's own result; true here means only that the kind was
    // recognised.
    if (const bool* flag = std::any_cast<bool>(&argument))
        return ManagedCallAddBool(call, *flag), true;
    if (const auto* text = std::any_cast<std::optional<std::string>>(&argument))
    {
        ManagedCallAddManagedString(call, reinterpret_cast<ScriptingStringPtr>(Text(*text).Get()));
        return true;
    }
    if (const auto* object = std::any_cast<GameCenterObject>(&argument))
        return ManagedCallAddObject(call, Target(*object)), true;
    // The reference is stored in values before the call is built up further, so the array is still
    // referred to when the method runs. A null array is passed on as null.
    auto addArray = [&](auto array) {
        values.objects.push_back(Ref<Managed::System::Object>(array.Object()));
        ManagedCallAddArray(call, reinterpret_cast<ScriptingArrayPtr>(array.Object()));
        return true;
    };
    if (const auto* list = std::any_cast<std::vector<GcAchievementData>>(&argument))
        return addArray(ManagedArray(*list, &GameCenterScriptingClasses::gcAchievementData));
    if (const auto* list = std::any_cast<std::vector<GcScoreData>>(&argument))
        return addArray(ManagedArray(*list, &GameCenterScriptingClasses::gcScoreData));
    // The record is pushed first and its address taken from the stored slot; the address of the
    // temporary would be dead by the time the call is invoked. The two kinds below work the same
    // way.
    if (const auto* profile = std::any_cast<GcUserProfileData>(&argument))
        return values.profiles.push_back(Managed(*profile)), ManagedCallAddValueRef(call, &values.profiles.back()), true;
    if (const auto* description = std::any_cast<GcAchievementDescriptionData>(&argument))
        return values.descriptions.push_back(Managed(*description)), ManagedCallAddValueRef(call, &values.descriptions.back()), true;
    if (const auto* score = std::any_cast<GcScoreData>(&argument))
        return values.scores.push_back(Managed(*score)), ManagedCallAddValueRef(call, &values.scores.back()), true;
    return false;
}

// Serves both static answers, with a null target, and answers on an object. The method is looked
// up by name alone, without regard to the arguments, so an answer's name should belong to one
// method of the class.
void CallManaged(ScriptingObjectRef target, ScriptingClassPtr klass, const char* name, const std::vector<std::any>& arguments)
{
    // Without the class the module's record found nothing, and said so.
    if (klass == nullptr)
        return;
    const char* className = zorbel::ClassName(klass);
    ScriptingMethodPtr method = FindScriptingMethodByName(klass, name);
    if (method == nullptr)
    {
        ErrorString(("Game Center: the answer " + std::string(className) + "." + name + " has no managed method.").c_str());
        return;
    }
    ManagedCall call;
    InitManagedCall(call, method);
    call.target = target;
    CallValues values;
    for (size_t i = 0; i < arguments.size(); ++i)
        if (!AddArgument(call, method, static_cast<int32_t>(i), arguments[i], values))
        {
            // Leaving here drops the whole answer: the method is never invoked with only part of
            // its arguments.
            ErrorString(("Game Center: the answer " + std::string(name) + " carries an argument of an unknown kind.").c_str());
            return;
        }
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

// None of these functions captures anything, so the set can be built and installed again at any
// time.
GameCenterManagedSide PlayerManagedSide()
{
    GameCenterManagedSide side;
    side.invoke = [](const char* method, const std::vector<std::any>& arguments) {
        // The classes are asked for at each answer, not when the set is built, because
        // installation takes place before the scripting runtime starts.
        const GameCenterScriptingClasses* classes = GetGameCenterScriptingClasses();
        CallManaged(nullptr, classes != nullptr ? classes->gameCenterPlatform : nullptr, method, arguments);
    };
    side.invokeOn = [](const GameCenterObject& object, const char* method, const std::vector<std::any>& arguments) {
        // An object that is gone or was never held drops the answer silently. The class is fixed,
        // so the object must be a GcLeaderboard.
        if (ScriptingObjectRef target = Target(object))
            CallManaged(target, &gc::GcLeaderboard::StaticClass(), method, arguments);
    };
    side.createRuntimeTexture2D = [](int width, int height, int format) {
        Ref<Managed::OrvanEngine::Texture2D> texture = zorbel::New<Managed::OrvanEngine::Texture2D>(
            width, height, static_cast<Managed::OrvanEngine::TextureFormat>(format), false);
        // The glue gets the texture as a strong handle, which keeps it alive after the local
        // reference ends.
        return Hold(reinterpret_cast<ScriptingObjectRef>(texture.Object()));
    };
    side.loadImageIntoTexture = [](const GameCenterObject& texture, const std::vector<uint8_t>& png) {
        ScriptingObjectRef wrapper = Target(texture);
        // Goes from the managed wrapper to its native object. The dynamic_cast gives null for a
        // null pointer as well as for another type, so one test below covers a missing wrapper, a
        // missing native object and an object that is no texture.
        auto* native = wrapper != nullptr ? dynamic_cast<Texture2D*>(GetCachedPtr(wrapper)) : nullptr;
        return native != nullptr && LoadImageIntoTexture(*native, png.data(), png.size(), 0, false);
    };
    side.setPlayerFocus = [](bool focused) { GetBridgeEngine().SetPlayerFocus(focused, false); };
    return side;
}

// Null becomes an empty string, so the glue cannot tell the two apart: a null board in
// ShowSpecificLeaderboardUI opens the screen for every leaderboard.
std::string Utf8(ScriptingStringPtr text)
{
    return text != nullptr ? ManagedStringToUtf8(text).c_str() : std::string();
}

// A null array gives an empty list, while a null element becomes an empty text and keeps its
// place: {"a", null, "b"} gives three texts.
std::vector<std::string> Utf8Array(ScriptingObjectRef array)
{
    std::vector<std::string> texts;
    auto* managed = reinterpret_cast<Managed::System::Array<Ref<String>>*>(array);
    for (int32_t i = 0; managed != nullptr && i < managed->Length(); ++i)
        texts.push_back(zorbel::IsNull((*managed)[i]) ? std::string() : (*managed)[i]->ToUtf8());
    return texts;
}

// The names of these functions are part of the registration: GC_CALL derives each from the class,
// an underscore and the method. Parameters must match the managed declarations in order and type.
void GameCenterPlatform_Authenticate() { GameCenterAuthenticate(); }
bool GameCenterPlatform_GetAuthenticated() { return GameCenterGetAuthenticated(); }
ScriptingStringPtr GameCenterPlatform_Internal_UserName() { return NewManagedString(GameCenterUserName().c_str()); }
ScriptingStringPtr GameCenterPlatform_Internal_UserID() { return NewManagedString(GameCenterUserID().c_str()); }
bool GameCenterPlatform_GetIsUnderage() { return GameCenterIsUnderage(); }
ScriptingObjectRef GameCenterPlatform_GetUserImage() { return Target(GameCenterGetUserImage()); }
// The callback is held before the glue gets it, since the answer comes after this call has
// returned and the script may keep no reference of its own.
void GameCenterPlatform_LoadFriends(ScriptingObjectRef callback) { GameCenterLoadFriends(Hold(callback)); }
void GameCenterPlatform_Internal_LoadUsers(ScriptingObjectRef ids, ScriptingObjectRef callback) { GameCenterLoadUsers(Utf8Array(ids), Hold(callback)); }
void GameCenterPlatform_InternalLoadAchievementDescriptions(ScriptingObjectRef callback) { GameCenterLoadAchievementDescriptions(Hold(callback)); }
void GameCenterPlatform_InternalLoadAchievements(ScriptingObjectRef callback) { GameCenterLoadAchievements(Hold(callback)); }
void GameCenterPlatform_InternalReportProgress(ScriptingStringPtr id, double progress, ScriptingObjectRef callback)
{
    GameCenterReportProgress(Utf8(id), progress, Hold(callback));
}
void GameCenterPlatform_InternalReportScore(int64_t score, ScriptingStringPtr board, ScriptingObjectRef callback)
{
    GameCenterReportScore(score, Utf8(board), Hold(callback));
}
void GameCenterPlatform_InternalLoadScores(ScriptingStringPtr board, ScriptingObjectRef callback) { GameCenterLoadScores(Utf8(board), Hold(callback)); }
void GameCenterPlatform_Internal_ShowAchievementsUI() { GameCenterShowAchievementsUI(); }
void GameCenterPlatform_Internal_ShowLeaderboardUI() { GameCenterShowLeaderboardUI(std::string(), 2); }
void GameCenterPlatform_ShowSpecificLeaderboardUI(ScriptingStringPtr board, int32_t timeScope) { GameCenterShowLeaderboardUI(Utf8(board), timeScope); }
void GameCenterPlatform_ResetAllAchievements() { GameCenterResetAllAchievements(); }
void GameCenterPlatform_ShowDefaultAchievementBanner(bool show) { GameCenterShowDefaultAchievementBanner(show); }

// The glue takes the scopes before the range, with the time scope first, while the managed order
// is range, players, player scope, time scope. All four numbers are plain integers, so a mix-up
// would compile.
Managed::System::IntPtr GcLeaderboard_LoadScores(ScriptingObjectRef self, ScriptingStringPtr id, int32_t from, int32_t count, ScriptingObjectRef ids,
                                                 int32_t playerScope, int32_t timeScope, ScriptingObjectRef callback)
{
    // An empty list comes out for both a null and an empty array, so the call below tests ids
    // itself and passes a null pointer for null. The list is local, and its pointer ends with this
    // call.
    const std::vector<std::string> players = Utf8Array(ids);
    GcLeaderboardRecord* record =
        GcLeaderboardLoadScores(Hold(self), Utf8(id), timeScope, playerScope, ids != nullptr ? &players : nullptr, from, count, Hold(callback));
    // The script keeps the record's address as a number and hands it back to Loading and Dispose.
    return Managed::System::IntPtr{reinterpret_cast<intptr_t>(record)};
}
bool GcLeaderboard_Loading(Managed::System::IntPtr record) { return GcLeaderboardLoading(reinterpret_cast<const GcLeaderboardRecord*>(record.value)); }
void GcLeaderboard_Dispose(Managed::System::IntPtr record)
{
    // Zero means there is no record to dispose of. The number arrives by value and cannot be
    // cleared here, so the managed side must not use it again.
    if (record.value != 0)
        GcLeaderboardDispose(reinterpret_cast<GcLeaderboardRecord*>(record.value));
}
}

void RegisterGameCenterBindings()
{
// GC_CALL(GameCenterPlatform, Authenticate) registers
// "OrvanEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Authenticate" with
// GameCenterPlatform_Authenticate.
#define GC_CALL(klass, name) RegisterInternalCall("OrvanEngine.SocialPlatforms.GameCenter." #klass "::" #name, &klass##_##name)
    GC_CALL(GameCenterPlatform, Authenticate);
    GC_CALL(GameCenterPlatform, GetAuthenticated);
    GC_CALL(GameCenterPlatform, Internal_UserName);
    GC_CALL(GameCenterPlatform, Internal_UserID);
    GC_CALL(GameCenterPlatform, GetIsUnderage);
    GC_CALL(GameCenterPlatform, GetUserImage);
    GC_CALL(GameCenterPlatform, LoadFriends);
    GC_CALL(GameCenterPlatform, Internal_LoadUsers);
    GC_CALL(GameCenterPlatform, InternalLoadAchievementDescriptions);
    GC_CALL(GameCenterPlatform, InternalLoadAchievements);
    GC_CALL(GameCenterPlatform, InternalReportProgress);
    GC_CALL(GameCenterPlatform, InternalReportScore);
    GC_CALL(GameCenterPlatform, InternalLoadScores);
    GC_CALL(GameCenterPlatform, Internal_ShowAchievementsUI);
    GC_CALL(GameCenterPlatform, Internal_ShowLeaderboardUI);
    GC_CALL(GameCenterPlatform, ShowSpecificLeaderboardUI);
    GC_CALL(GameCenterPlatform, ResetAllAchievements);
    GC_CALL(GameCenterPlatform, ShowDefaultAchievementBanner);
#undef GC_CALL
    // Written out because these managed method names already begin with the class name; the macro
    // would look for a function called GcLeaderboard_GcLeaderboard_LoadScores.
    RegisterInternalCall("OrvanEngine.SocialPlatforms.GameCenter.GcLeaderboard::GcLeaderboard_LoadScores", &GcLeaderboard_LoadScores);
    RegisterInternalCall("OrvanEngine.SocialPlatforms.GameCenter.GcLeaderboard::GcLeaderboard_Loading", &GcLeaderboard_Loading);
    RegisterInternalCall("OrvanEngine.SocialPlatforms.GameCenter.GcLeaderboard::GcLeaderboard_Dispose", &GcLeaderboard_Dispose);
    InstallGameCenterManagedSide();
}

void InstallGameCenterManagedSide()
{
    SetGameCenterManagedSide(PlayerManagedSide());
}
