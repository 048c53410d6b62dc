/*
 * Backs the managed preference calls with a table of platform function pointers. Each read or
 * write converts its managed strings to native ones, fetches one pointer from the store and calls
 * it only when it is set, so a platform may leave an operation out: writes then report false and
 * reads give the caller's default. Deleting everything also runs a shared callback array before
 * and after the wipe.
 */
#include "Runtime/Mono/Bindings/PlayerPrefsBindings.h"

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/PlayerPrefsCallbacks.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
bool PlayerPrefs_TrySetInt(ScriptingStringPtr key, int32_t value)
{
    ManagedStringArg keyText(key);
    const auto set = GetPreferenceStore().setPreferenceInt;
    return set != nullptr && set(keyText.Str(), value);
}

bool PlayerPrefs_TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    ManagedStringArg keyText(key);
    ManagedStringArg valueText(value);
    const auto set = GetPreferenceStore().setPreferenceString;
    return set != nullptr && set(keyText.Str(), valueText.Str());
}

int32_t PlayerPrefs_GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    ManagedStringArg keyText(key);
    const auto get = GetPreferenceStore().getPreferenceInt;
    return get != nullptr ? get(keyText.Str(), defaultValue) : defaultValue;
}

ScriptingStringPtr PlayerPrefs_GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    ManagedStringArg keyText(key);
    ManagedStringArg fallback(defaultValue);
    const auto get = GetPreferenceStore().getPreferenceString;
    // The answer is held in a native string of its own, and the managed string is built from its
    // data and length rather than from a terminator.
    const core::string answer = get != nullptr ? get(keyText.Str(), fallback.Str()) : fallback.Str();
    return NewManagedStringLen(answer.data(), answer.size());
}

// Other subsystems save what they keep in the store before it is emptied and restore it after.
void PlayerPrefs_DeleteAll()
{
    const PreferenceStore& store = GetPreferenceStore();
    GetPlayerPrefsDeleteAllCallbacks().Invoke(false);
    if (store.deleteAllPreferences != nullptr)
        store.deleteAllPreferences();
    // The true round runs before the flush, so values that callbacks put back are already in the
    // store when it is flushed.
    GetPlayerPrefsDeleteAllCallbacks().Invoke(true);
    if (store.flushPlayerPrefs != nullptr)
        store.flushPlayerPrefs();
}
}

void RegisterPlayerPrefsBindings()
{
    RegisterInternalCall("OrvanEngine.PlayerPrefs::TrySetInt", &PlayerPrefs_TrySetInt);
    RegisterInternalCall("OrvanEngine.PlayerPrefs::TrySetSetString", &PlayerPrefs_TrySetSetString);
    RegisterInternalCall("OrvanEngine.PlayerPrefs::GetInt", &PlayerPrefs_GetInt);
    RegisterInternalCall("OrvanEngine.PlayerPrefs::GetString", &PlayerPrefs_GetString);
    RegisterInternalCall("OrvanEngine.PlayerPrefs::DeleteAll", &PlayerPrefs_DeleteAll);
}
