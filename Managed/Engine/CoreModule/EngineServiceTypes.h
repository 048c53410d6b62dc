// The engine-service classes of the core module (preferences, assertions, input, serializable events), added to
// the image in one place.
#pragma once

#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {
void RegisterEngineServiceTypes(zorbel::ImageBuilder& b);
}
