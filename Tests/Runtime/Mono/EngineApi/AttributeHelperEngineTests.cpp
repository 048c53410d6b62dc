// The attribute questions the engine asks of a script class when it sets the class up: required components and
// the edit-mode markers, answered by the managed helper over the real managed runtime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/AttributeHelperEngine.h"
#include "Managed/Engine/CoreModule/StrictCast.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using Managed::OrvanEngine::AttributeHelperEngine;
using Managed::OrvanEngine::TypeOfClass;

// Class names of the answer's elements, "null" for empty slots; "no array" for a null answer.
std::vector<std::string> RequiredNames(const zorbel::Class& klass)
{
    auto required = AttributeHelperEngine::GetRequiredComponents(TypeOfClass(klass));
    if (!required)
        return {"no array"};
    std::vector<std::string> names;
    for (int32_t i = 0; i < required->get_Length(); ++i)
        names.push_back((*required)[i] ? zorbel::ClassName((*required)[i]->class_) : "null");
    return names;
}

class AttributeHelperEngineTest : public testing::Test
{
protected:
    ScopedMonoManager manager;
};

TEST_F(AttributeHelperEngineTest, OneRequirementRightBelowTheScriptBaseKeepsItsEmptySlots)
{
    using namespace ScriptFixtures;
    const struct
    {
        const zorbel::Class& klass;
        std::vector<std::string> names;
    } cases[] = {
        {RequiresRightBelow::StaticClass(), {"Mover", "null", "null"}},
        {RequiresFurtherDown::StaticClass(), {"Mover"}},
        {Attributed::StaticClass(), {"Mover", "null", "Spawner"}},
        // The first class carrying the attribute decides; the answer then comes from its base.
        {AttributedChild::StaticClass(), {"Mover", "null", "Spawner"}},
        {Mover::StaticClass(), {"no array"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequiredNames(c.klass), c.names) << zorbel::ClassName(&c.klass);
}

TEST_F(AttributeHelperEngineTest, OnlyTheClassesOwnEditModeMarkersCount)
{
    using namespace ScriptFixtures;
    const struct
    {
        const zorbel::Class& klass;
        int32_t mode;
    } cases[] = {
        {InEditMode::StaticClass(), AttributeHelperEngine::kExecuteInEditMode},
        {Always::StaticClass(), AttributeHelperEngine::kExecuteAlways},
        {AlwaysThenInEditMode::StaticClass(), AttributeHelperEngine::kExecuteAlways},
        {BelowAlways::StaticClass(), AttributeHelperEngine::kNotEditorScript},
        {Attributed::StaticClass(), AttributeHelperEngine::kNotEditorScript},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributeHelperEngine::CheckIsEditorScript(TypeOfClass(c.klass)), c.mode) << zorbel::ClassName(&c.klass);
    EXPECT_THROW(AttributeHelperEngine::CheckIsEditorScript(nullptr), zorbel::ManagedException);
}
}  // namespace
