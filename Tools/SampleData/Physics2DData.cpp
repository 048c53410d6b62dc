#include "Tools/SampleData/Physics2DData.h"

#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Tests/Runtime/Physics2D/Physics2DSettingsTestAccess.h"
#include "Tools/SampleData/LevelSpawnerPit.h"

namespace orvan::sample
{
void AddPhysics2DSettings(SampleFileBuilder& file, bool jobs)
{
    // Creating the record resets it, which gives every default the player should see.
    Physics2DSettings* settings = file.Create<Physics2DSettings>(kPhysics2DSettingsLocalID);
    if (settings == nullptr)
        return;
    // The level's spawned bodies meet only their pit and each other.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kLevelSpawnedLayer)
            Physics2DSettingsTestAccess::IgnoreLayers(*settings, kLevelSpawnedLayer, layer);
    if (!jobs)
        return;
    PhysicsJobOptions2D options = settings->GetJobOptions();
    options.useMultithreading = true;
    options.useConsistencySorting = true;
    settings->SetJobOptions(options);
}
}
