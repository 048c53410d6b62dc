#pragma once
// Scene unload must not delete objects that outstanding graphics jobs still read. The graphics
// device layer installs its wait when it starts and removes it when it stops; without one there
// are no graphics jobs and waiting does nothing.
using GraphicsJobsWaitFunction = void (*)();

// Null removes the installed wait.
void SetWaitOnAllGraphicsJobsFunction(GraphicsJobsWaitFunction wait);
// Blocks until all outstanding graphics jobs have finished.
void WaitOnAllGraphicsJobs();
