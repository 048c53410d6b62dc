#pragma once
// The internal calls of the managed Event, GUIUtility and GUI classes that the GUI pass needs.
void RegisterIMGUIBindings();
