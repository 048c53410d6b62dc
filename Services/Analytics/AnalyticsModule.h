#pragma once
// The online-services module: its start makes the session service and the analytics object, its
// stop releases them (the analytics object first).
void RegisterAnalyticsModule();
