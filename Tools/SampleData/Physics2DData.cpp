#include "Tools/SampleData/Physics2DData.h"

#include "Runtime/Physics2D/Physics2DSettings.h"

namespace orvan::sample
{
void AddPhysics2DSettings(SampleFileBuilder& file)
{
    // Creating the record resets it, which gives every default the player should see.
    file.Create<Physics2DSettings>(kPhysics2DSettingsLocalID);
}
}
