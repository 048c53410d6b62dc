/*
 * Takes the boot data and replaces its "level0" with a freshly filled scene plus the physics
 * objects, returning no files if either step fails.
 */
#include "Tools/SampleData/LevelStage.h"

#include "Tools/SampleData/LevelPhysics2DObjects.h"

namespace orvan::sample
{
DataFiles MakeLevelData(SampleDataSession& session)
{
    DataFiles files = MakeBootData(session);
    if (files.empty())
        return files;
    SampleFileBuilder scene(session, "level0");
    FillFirstScene(scene);
    AddLevelPhysics2DObjects(scene);
    if (scene.Failed())
        return {};
    files["level0"] = scene.Write();
    return files;
}
}
