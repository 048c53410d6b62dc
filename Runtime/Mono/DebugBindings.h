#pragma once
// Registers the log front end's internal calls (part of the build's registration list).
void RegisterDebugBindings();
