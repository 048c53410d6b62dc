// The build's list of internal-call registrations: each binding's registration function, in a fixed order.
// No binding is part of the build yet.
#include "Runtime/Mono/InternalCallRegistration.h"

void RegisterAllInternalCalls()
{
}
