#pragma once
// The native side of the managed PlayerPrefs class, over the platform's preference store.
void RegisterPlayerPrefsBindings();
