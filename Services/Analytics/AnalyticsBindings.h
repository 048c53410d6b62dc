#pragma once
// Registers the internal calls of the managed analytics classes; before the scripting runtime starts.
void RegisterAnalyticsBindings();
