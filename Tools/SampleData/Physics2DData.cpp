#include "Tools/SampleData/Physics2DData.h"

#include "Runtime/Physics2D/Physics2DSettings.h"

namespace orvan::sample
{
void AddPhysics2DSettings(SampleFileBuilder& file, bool jobs)
{
    // Creating the record resets it, which gives every default the player should see.
    Physics2DSettings* settings = file.Create<Physics2DSettings>(kPhysics2DSettingsLocalID);
    if (settings == nullptr || !jobs)
        return;
    PhysicsJobOptions2D options = settings->GetJobOptions();
    options.useMultithreading = true;
    options.useConsistencySorting = true;
    settings->SetJobOptions(options);
}
}
