#include "Tools/SampleData/LevelMenuCanvas.h"

#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleCanvasObjects.h"

namespace orvan::sample
{
bool AddLevelMenuCanvas(SampleFileBuilder& file)
{
    // The camera component sits five IDs after the camera's GameObject.
    return AddMenuCanvas(file, kLevelMenuCanvasLocalID, kLevelCameraLocalID + 5);
}
}
