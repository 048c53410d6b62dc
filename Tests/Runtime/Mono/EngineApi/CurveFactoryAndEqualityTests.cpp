// The straight-line curve factory, and curve and gradient equality: the same object or the same native record is
// equal without asking the engine, which a released curve (no record left to compare) shows.
#include <gtest/gtest.h>

#include <cstdint>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using Managed::OrvanEngine::AnimationCurve;
using Managed::OrvanEngine::Gradient;
using Managed::OrvanEngine::Keyframe;
using zorbel::Ref;
using CurveFactoryTest = BindingTest;

void ExpectLinearKey(const Keyframe& k, float time, float value, float in, float out)
{
    EXPECT_EQ(k.m_Time, time);
    EXPECT_EQ(k.m_Value, value);
    EXPECT_EQ(k.m_InTangent, in);
    EXPECT_EQ(k.m_OutTangent, out);
    EXPECT_EQ(k.m_WeightedMode, 0);
    EXPECT_EQ(k.m_InWeight, 0.0f);
    EXPECT_EQ(k.m_OutWeight, 0.0f);
}

TEST_F(CurveFactoryTest, LinearMakesOneKeyForEqualTimesElseTwoSharingTheSlope)
{
    Ref<AnimationCurve> point = AnimationCurve::Linear(0.0f, 0.0f, 0.0f, 5.0f);
    ASSERT_EQ(point->get_length(), 1);
    ExpectLinearKey(point->GetKey(0), 0.0f, 0.0f, 0.0f, 0.0f);

    Ref<AnimationCurve> line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    ASSERT_EQ(line->get_length(), 2);
    ExpectLinearKey(line->GetKey(0), 0.0f, 0.0f, 0.0f, 2.0f);
    ExpectLinearKey(line->GetKey(1), 2.0f, 4.0f, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(line->Evaluate(1.0f), 2.0f);
    for (const Ref<AnimationCurve>& c : {point, line})
        c->Finalize();
}

TEST_F(CurveFactoryTest, SameObjectOrRecordIsEqualWithoutTheEngine)
{
    Ref<AnimationCurve> a = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Ref<AnimationCurve> b = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Ref<AnimationCurve> c = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    Ref<Gradient> gradient = zorbel::New<Gradient>();
    EXPECT_EQ(a->GetHashCode(), static_cast<int32_t>(a->m_Ptr.value));
    EXPECT_TRUE(a->Equals(Ref<Managed::System::Object>(b)));   // the engine compares the keys
    EXPECT_FALSE(a->Equals(Ref<Managed::System::Object>(c)));
    EXPECT_FALSE(a->Equals(Ref<Managed::System::Object>(gradient)));
    EXPECT_FALSE(a->Equals(Ref<Managed::System::Object>()));
    EXPECT_FALSE(gradient->Equals(Ref<Managed::System::Object>(a)));

    // Released, they hold no record: asking the engine would raise, so these answers come from the managed side.
    for (const Ref<AnimationCurve>& curve : {a, b, c})
        curve->Finalize();
    gradient->Finalize();
    EXPECT_EQ(Raised([&] { EXPECT_TRUE(a->Equals(Ref<Managed::System::Object>(a))); }), "nothing");
    EXPECT_EQ(Raised([&] { EXPECT_TRUE(a->Equals(Ref<Managed::System::Object>(b))); }), "nothing");
    EXPECT_EQ(Raised([&] { EXPECT_TRUE(gradient->Equals(Ref<Managed::System::Object>(gradient))); }), "nothing");
    EXPECT_EQ(a->GetHashCode(), 0);
}
}  // namespace
