// Tiled collider outlines mapped cell by cell on workers come out as on the caller alone: the same
// paths in cell order and tile order, point for point.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Physics2D/TiledColliderShapes2D.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Runtime/Physics2D/NineSliceTiling.h"
#include "Tests/Runtime/Physics2D/PolygonPathsOf.h"

namespace
{
using Workers = orvan::test::JobWorkersScope;

std::vector<std::vector<Vector2f>> TiledOnWorkers(int32_t workers)
{
    Workers queue(workers);
    // A 3 x 3 sprite with borders of 1, tiled continuously at 7.5 x 5.5: every cell repeats
    // or is cut.
    const SpriteTilingProperty property = NineSliceTiling(Vector2f(7.5f, 5.5f), 2);
    const Polygon2D outline = PolygonOf({{{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.2f, 0.2f}, {1.5f, 1.5f}, {-1.5f, 1.5f}, {-0.2f, 0.1f}}});
    Polygon2D output(kMemTempJobAlloc);
    JobGroupHandle fence;
    GenerateTiledColliderPaths(fence, property, outline, output, 0.0025f);
    SyncJobGroup(fence);
    std::vector<std::vector<Vector2f>> paths;
    for (size_t i = 0; i < output.GetPathCount(); ++i)
        paths.emplace_back(output.GetPath(i).begin(), output.GetPath(i).end());
    return paths;
}

TEST(TiledColliderShapesJobs, CellsMappedOnWorkersComeOutInCellAndTileOrder)
{
    const std::vector<std::vector<Vector2f>> alone = TiledOnWorkers(0);
    // Nine cells, the centre one in 6 x 4 tiles (5.5 x 3.5 of them drawn).
    ASSERT_GE(alone.size(), 9u + 23u);
    EXPECT_EQ(TiledOnWorkers(3), alone);
}
}
