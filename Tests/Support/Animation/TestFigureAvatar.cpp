/*
 * Names the test figure's nodes by transform path and packs the figure into avatar description
 * bytes. TestFigureAvatarData joins the two helpers, so a node's identifier is the hash of its
 * path.
 */
#include "Tests/Support/Animation/TestFigureAvatar.h"

#include "Runtime/Animation/AvatarDescription.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Core/Crc32.h"
#include "Tests/Support/Animation/TestHumanFigure.h"

namespace orvan::test
{
std::string TestFigureNodePath(int32_t node)
{
    if (node <= 0)
        return "";
    const int bone = node - 1;
    const int parent = stridel::HumanBoneParent(bone);
    // A bone without a parent gets no leading slash: node 1 gives "Hips", node 2
    // "Hips/LeftUpperLeg".
    const std::string above = parent < 0 ? std::string() : TestFigureNodePath(TestHumanFigure::NodeOf(parent)) + "/";
    return above + stridel::HumanBoneName(bone);
}

uint32_t TestFigurePathHash(const std::string& path)
{
    return CRC32End(CRC32Feed(CRC32Begin(), path.data(), path.size()));
}

std::vector<uint8_t> TestFigureAvatarData()
{
    TestHumanFigure figure;
    // Replaces the identifiers set by the figure's constructor, before packing reads them.
    for (uint32_t node = 0; node < TestHumanFigure::kNodeCount; ++node)
        figure.ids[node] = TestFigurePathHash(TestFigureNodePath(static_cast<int32_t>(node)));
    return PackAvatarDescription(figure.skeleton, figure.reference, &figure.human);
}
}
