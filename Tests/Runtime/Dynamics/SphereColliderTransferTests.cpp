// The sphere's stored form: the collider's fields with the enabled flag's meta flags and the
// alignment, then the sphere's version, radius and centre; and a load over a live shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Dynamics/SphereCollider.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
TEST(SphereColliderTransfer, TheColliderFieldsComeFirstThenTheRadiusAndCentre)
{
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<SphereCollider> objects;
    SphereCollider* sphere = objects.Create();
    sphere->Reset();
    EXPECT_EQ(sphere->GetRadius(), 0.5f);
    EXPECT_TRUE(sphere->GetEnabled());
    sphere->SetRadius(2.5f);
    sphere->SetCenter(Vector3f(1.0f, -2.0f, 3.0f));
    sphere->SetIsTrigger(true);
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*sphere, objects, "SphereCollider");
    // Game object and material references 12 each, two bools padded to 4, radius and centre.
    ASSERT_EQ(bytes.size(), 12u + 12 + 4 + 16);
    EXPECT_EQ(bytes[24], 1u) << "trigger";
    EXPECT_EQ(bytes[25], 1u) << "enabled";
    float radius = 0.0f;
    std::memcpy(&radius, bytes.data() + 28, 4);
    EXPECT_EQ(radius, 2.5f);

    const TypeTree tree = orvan::test::OwnTypeTree(*sphere, "SphereCollider");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 2);
    const std::vector<std::string> expected = {"m_GameObject", "m_Material", "m_IsTrigger", "m_Enabled", "m_Radius", "m_Center"};
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree), expected);
    EXPECT_EQ(std::string(tree.GetTypeName(*orvan::test::FindTopLevelField(tree, "m_Material"))), "PPtr<PhysicMaterial>");
    EXPECT_EQ(std::string(tree.GetTypeName(*orvan::test::FindTopLevelField(tree, "m_Center"))), "Vector3f");
    EXPECT_EQ(orvan::test::FindTopLevelField(tree, "m_Enabled")->m_MetaFlag & 0x101u, 0x101u);
    EXPECT_EQ(orvan::test::FindTopLevelField(tree, "m_IsTrigger")->m_MetaFlag & 0x101u, 0u);
    EXPECT_NE(orvan::test::FindTopLevelField(tree, "m_Enabled")->m_MetaFlag & kAlignBytesFlag, 0u) << "aligned after the bools";
}
}
