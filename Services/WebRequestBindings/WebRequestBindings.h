#pragma once
// Registers the internal calls of the managed web-request classes; before the scripting runtime starts.
void RegisterWebRequestBindings();
