// Float curves driving a managed behaviour's float and bool fields, created from a clip's curve list, and the
// evaluator as a node's field evaluator, freed when the node goes.
#include <vector>

#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Playables/AnimatedPropertyEvaluator.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Tests/Runtime/Playables/PlayablesTestSupport.h"
#include "Tests/Support/AllocationCounter.h"

namespace PlayablesTests {
namespace {

using namespace PlayablesTestScripts;
using AnimatedPropertyTest = PlayablesTest;

// Tangents are set once all keys are in, since they depend on the neighbouring keys. Between keys
// the value then runs straight: from (0, 0) to (1, 2), time 0.125 gives 0.25.
AnimationCurve LinearCurve(std::initializer_list<std::pair<float, float>> points)
{
    AnimationCurve curve;
    for (const auto& [time, value] : points)
        curve.AddKey(Keyframe(time, value));
    curve.SetLinearTangents();
    return curve;
}

TEST_F(AnimatedPropertyTest, CurvesNamingFloatAndBoolFieldsWriteThemAndOthersAreDropped)
{
    ScriptingObjectRef object = NewScriptingObject(ClassOf(FieldsBehaviour::StaticClass()));
    auto* fields = reinterpret_cast<FieldsBehaviour*>(object);
    const AnimationCurve ramp = LinearCurve({{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationCurve single;
    single.AddKey(Keyframe(5.0f, 3.0f));
    // Falls as 0.001 - 0.004 t, which is 0.0005 at time 0.125 and -0.002 at 0.75. A bool goes by
    // the distance from zero and not by the sign.
    const AnimationCurve crossing = LinearCurve({{0.0f, 0.001f}, {1.0f, -0.003f}});
    const AnimatedFloatCurveSource curves[] = {{"f", &ramp}, {"a.b", &single}, {"flag", &crossing}, {"count", &ramp}, {"missing", &ramp}};
    AnimatedPropertyEvaluator* evaluator = CreateAnimatedPropertyEvaluator(curves, 5, object);
    ASSERT_NE(evaluator, nullptr);
    // Three of the five bind: count is neither float nor bool, and missing names no field.
    EXPECT_EQ(evaluator->GetProperties().size(), 3u);

    struct Case
    {
        float time;
        float f;
        bool flag; // 0.0005 stays false, -0.002 is true
    };
    for (const Case& c : {Case{0.125f, 0.25f, false}, Case{0.75f, 1.5f, true}})
    {
        evaluator->Evaluate(object, c.time);
        EXPECT_FLOAT_EQ(fields->f, c.f) << c.time;
        EXPECT_EQ(fields->a.b, 3.0f) << c.time; // one key: its value, whatever the time
        EXPECT_EQ(fields->flag, c.flag) << c.time;
    }
    EXPECT_EQ(fields->count, 0);
    // A null object has to be accepted, with nothing to write to.
    evaluator->Evaluate(nullptr, 0.5f);
    DestroyAnimatedPropertyEvaluator(&evaluator);
    EXPECT_EQ(evaluator, nullptr);
    // The first call set the pointer to null, so a repeated destroy has to do nothing.
    DestroyAnimatedPropertyEvaluator(&evaluator);

    EXPECT_EQ(CreateAnimatedPropertyEvaluator(nullptr, 0, object), nullptr);
    // Without an object there is no class to look the paths up in: the evaluator exists but is
    // empty, and still has to be destroyed.
    AnimatedPropertyEvaluator* unbound = CreateAnimatedPropertyEvaluator(curves, 5, nullptr);
    ASSERT_NE(unbound, nullptr);
    EXPECT_TRUE(unbound->GetProperties().empty());
    DestroyAnimatedPropertyEvaluator(&unbound);
}

TEST_F(AnimatedPropertyTest, ANodeEvaluatesItsEvaluatorWithItsTimeAndFreesIt)
{
    // Starts before the graph is made, so the evaluator's blocks are counted from the first.
    orvan::test::AllocationCounter animation;
    PlayableGraph* graph = CreateGraph("animated fields");
    ::Playable* node = Node(*graph, &FieldsBehaviour::StaticClass());
    const AnimationCurve ramp = LinearCurve({{0.0f, 0.0f}, {1.0f, 4.0f}});
    const AnimatedFloatCurveSource curves[] = {{"f", &ramp}};
    // The node takes the evaluator over, which is why the test never destroys it.
    node->SetFieldEvaluator(CreateAnimatedPropertyEvaluator(curves, 1, node->GetBehaviour()));
    SetGraphTimeSource(*graph, kTimeSourceManual);
    AddTestOutput(*graph, node);
    EvaluateGraph(*graph, 0, 0, 0.25);
    // The node's time is 0.25 after the one evaluation, and the ramp gives 4 * 0.25 = 1.
    EXPECT_EQ(reinterpret_cast<FieldsBehaviour*>(node->GetBehaviour())->f, 1.0f);
    DestroyPlayable(*graph, GetPlayableHandle(node));
    // Carries out the destroy before the blocks are counted.
    ProcessGraphCommands();
    EXPECT_EQ(animation.LiveBlocks(kMemAnimation), 0);
}

}  // namespace
}  // namespace PlayablesTests
