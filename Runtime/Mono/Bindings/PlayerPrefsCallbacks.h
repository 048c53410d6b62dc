#pragma once
// The callbacks told about deleting every preference: first with false (about to delete), then with true.
#include "Runtime/Core/CallbackArray.h"

using PlayerPrefsDeleteAllCallbackArray = CallbackArray<bool>;

// Made on first use by a registering subsystem or by the delete-all call.
PlayerPrefsDeleteAllCallbackArray& GetPlayerPrefsDeleteAllCallbacks();
