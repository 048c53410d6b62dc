#pragma once
// The internal calls of the managed IMGUI classes: Event, GUIUtility and GUI.set_changed here; the styles, style
// states, settings, GUI, GUIClip and window calls in RegisterIMGUIStyleBindings, which this also runs.
void RegisterIMGUIBindings();
void RegisterIMGUIStyleBindings();
