#include "Managed/Engine/CoreModule/EngineServiceTypes.h"

#include "Managed/Engine/CoreModule/Assertions.h"
#include "Managed/Engine/CoreModule/PlayerPrefs.h"

namespace Managed::OrvanEngine {

void RegisterEngineServiceTypes(zorbel::ImageBuilder& b) {
    b.Add<PlayerPrefsException>();
    b.Add<PlayerPrefs>();
    b.Add<Assertions::AssertionException>();
    b.Add<Assertions::Assert>();
}

}  // namespace Managed::OrvanEngine
