#pragma once
// The animation module's internal calls join the table the scripting runtime binds at its start.
void RegisterAnimationModule();
