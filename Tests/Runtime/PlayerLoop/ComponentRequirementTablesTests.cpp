/*
 * Checks which components a class requires, which it conflicts with and which may be added more
 * than once. The answers come from tables fed by the lists of the registered modules, so the
 * fixture starts the object system, registers the modules and then resets the tables. Most tests
 * query the tables directly and compare class names, including order and repeats; the last one
 * installs them behind the object model's own checks and asks there.
 */
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/ComponentRequirementTables.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using NamePairs = std::vector<std::pair<std::string, std::string>>;

// (other, owner) class names of each entry, in order.
NamePairs Names(ComponentPairEntries entries)
{
    NamePairs names;
    for (const ComponentPairEntry& entry : entries)
        names.emplace_back(entry.other->className, entry.owner->className);
    return names;
}

// Reports an unknown name right here. Otherwise a misspelt class could go unnoticed, because a
// null type simply has no requirements.
const TypeDescriptor* TypeNamed(const char* name)
{
    const TypeDescriptor* type = FindTypeByName(name);
    EXPECT_NE(type, nullptr) << name;
    return type;
}

class ComponentRequirementTablesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        EnsureEngineModulesRegistered();
        ResetComponentRequirementTables();
    }
};

TEST_F(ComponentRequirementTablesTest, RequirementsComeFromTheClassAndItsBases)
{
    // The Core list is read first and again as the first registered module.
    const NamePairs twiceTransform = {{"Transform", "Camera"}, {"Transform", "Camera"}};
    // Repeats are kept, so a caller that wants each class once has to filter them itself.
    EXPECT_EQ(Names(GetRequiredComponents(TypeNamed("Camera"))), twiceTransform);

    // Entries are grouped by required class, and within a group they run from the base class to
    // the derived one. Two required classes times three levels (Joint2D, AnchoredJoint2D,
    // SpringJoint2D) give six entries.
    const NamePairs springJoint2D = {
        {"Transform", "Joint2D"}, {"Transform", "AnchoredJoint2D"}, {"Transform", "SpringJoint2D"},
        {"Rigidbody2D", "Joint2D"}, {"Rigidbody2D", "AnchoredJoint2D"}, {"Rigidbody2D", "SpringJoint2D"},
    };
    EXPECT_EQ(Names(GetRequiredComponents(TypeNamed("SpringJoint2D"))), springJoint2D);

    const NamePairs textMesh = {{"Transform", "TextMesh"}, {"MeshRenderer", "TextMesh"}};
    EXPECT_EQ(Names(GetRequiredComponents(TypeNamed("TextMesh"))), textMesh);
    EXPECT_EQ(Names(GetRequiredComponents(TypeNamed("Canvas"))), (NamePairs{{"RectTransform", "Canvas"}}));
    // Transform needs nothing, and a null type is answered with an empty list as well.
    EXPECT_EQ(GetRequiredComponents(TypeNamed("Transform")).size(), 0u);
    EXPECT_EQ(GetRequiredComponents(nullptr).size(), 0u);
}

TEST_F(ComponentRequirementTablesTest, ConflictsIncludeDerivedClassesAndEffectorsConflictWithThemselves)
{
    const NamePairs rigidbody2D = {{"Rigidbody", "Rigidbody2D"}, {"Collider", "Rigidbody2D"}, {"Joint", "Rigidbody2D"}};
    EXPECT_EQ(Names(GetConflictingComponents(TypeNamed("Rigidbody2D"))), rigidbody2D);

    // The question is about BoxCollider2D, but the owner in each entry is Collider2D, the base
    // class that the conflict was declared for.
    const NamePairs boxCollider2D = {{"Rigidbody", "Collider2D"}, {"Collider", "Collider2D"}, {"Joint", "Collider2D"}};
    EXPECT_EQ(Names(GetConflictingComponents(TypeNamed("BoxCollider2D"))), boxCollider2D);

    // Effector2D stands on both sides of the last pair, so any two effectors exclude each other,
    // even if they are of different derived classes.
    const NamePairs pointEffector = {{"Rigidbody", "Effector2D"}, {"Collider", "Effector2D"}, {"Effector2D", "Effector2D"}};
    EXPECT_EQ(Names(GetConflictingComponents(TypeNamed("PointEffector2D"))), pointEffector);

    const NamePairs spriteRenderer = {{"MeshFilter", "SpriteRenderer"}, {"MeshRenderer", "SpriteRenderer"}};
    EXPECT_EQ(Names(GetConflictingComponents(TypeNamed("SpriteRenderer"))), spriteRenderer);
}

TEST_F(ComponentRequirementTablesTest, MultipleInstanceClasses)
{
    // The permission does not simply follow the base class: Joint2D itself is refused, while
    // SpringJoint2D and HingeJoint2D, which derive from it, are allowed.
    const std::pair<const char*, bool> cases[] = {
        {"Transform", false}, {"AudioSource", true}, {"MonoBehaviour", true}, {"SpringJoint2D", true}, {"HingeJoint2D", true},
        {"SpringJoint", true}, {"SphereCollider", true}, {"CircleCollider2D", true}, {"BoxCollider2D", true},
        {"PolygonCollider2D", true}, {"Camera", false}, {"Rigidbody2D", false}, {"Joint2D", false},
    };
    for (const auto& [name, allowed] : cases)
        EXPECT_EQ(AllowsMultipleComponents(TypeNamed(name)), allowed) << name;
}

TEST_F(ComponentRequirementTablesTest, ObjectModelChecksAnswerFromTheTables)
{
    // From here on the object model's own functions get their answers from the tables.
    InstallComponentRequirementTables();
    ComponentTypeList required(kMemTempAlloc);
    FindRequiredComponents(TypeNamed("FlareLayer"), required);
    EXPECT_EQ(required.size(), 2u);
    EXPECT_EQ(required[0], TypeNamed("Camera"));

    ComponentTypeList conflicting(kMemTempAlloc);
    FindConflictingComponents(TypeNamed("Rigidbody2D"), conflicting);
    ASSERT_EQ(conflicting.size(), 3u);
    // The types arrive in table order (Rigidbody, Collider, Joint), so index 1 is Collider.
    EXPECT_EQ(conflicting[1], TypeNamed("Collider"));
    EXPECT_FALSE(AllowsMultipleInclusion(TypeNamed("Transform")));
    EXPECT_TRUE(AllowsMultipleInclusion(TypeNamed("AudioSource")));
    // Takes the tables out again, so that other tests in this program do not run with them
    // installed.
    SetComponentRequirements(nullptr);
}
}
