#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

// The internal calls of the managed audio classes, and the notifications scripts hear of the audio
// module through.
void RegisterAudioBindings();
// AudioSettings' configuration-changed and audio-update notifications; nothing without scripts. A
// managed exception is logged and the caller goes on.
void NotifyScriptsOfConfigurationChange(bool deviceWasChanged);
void NotifyScriptsOfAudioManagerUpdate();
// The managed provider's overflow method, resolved with the module's other scripting classes (main thread); null
// without scripts.
ScriptingMethodPtr GetSampleFramesOverflowMethod();
