#include "Runtime/Objects/GraphicsJobsWait.h"

namespace
{
GraphicsJobsWaitFunction gWait = nullptr;
}

void SetWaitOnAllGraphicsJobsFunction(GraphicsJobsWaitFunction wait)
{
    gWait = wait;
}

void WaitOnAllGraphicsJobs()
{
    if (gWait != nullptr)
        gWait();
}
