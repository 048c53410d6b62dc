#pragma once
// Puts the app's preferences (the user defaults) behind the player-preference script calls.
void InstallPlayerPrefsStore();
