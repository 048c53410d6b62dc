#pragma once
// The process's engine splash: its state machine over the player settings' splash fields and the
// built-in engine logo, drawn by the frame renderer after each display's cameras, and the queries
// the start-up asks (whether to load the first scene behind it, when to let it activate).
// Main thread only.

bool IsSplashEnabled();
// Runs the machine once it has started; before that, true exactly when the splash is off.
bool IsSplashDone();
bool IsSplashFadingOrDone();
void PauseSplash(bool pause);
// The per-display frame hook: one frame of the splash, or, once it is done, its resources let go.
void RenderSplashScreen();
void UnloadSplashResources();

// Writes the frame renderer's splash entries.
void InstallSplashScreenFrameServices();
