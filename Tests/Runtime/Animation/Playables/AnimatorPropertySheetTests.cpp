// The renderers whose own property sheets an Animator's material curves write: listed when the Animator binds
// (each once), and let go of when the Animator stops.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericPropertyBinding.h"
#include "Runtime/Animation/RendererSheetRelease.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"

namespace
{
// Stands in for a renderer: two material properties the curves write.
class SheetHolder : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(SheetHolder)
public:
    SheetHolder(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    // Both start at 0, so a reading of 0.5 after a pass can only come from a curve.
    float tint = 0.0f;
    float glow = 0.0f;
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(SheetHolder, "SheetHolder", 901761, GetClassType(kClassRow_Component), false)

namespace
{
// Serves "material._Tint" and "material._Glow" under the material-property binding's type number.
class SheetPropertyBinding : public TablePropertyBinding<16>
{
public:
    SheetPropertyBinding()
    {
        // Both properties register as floats. The accessors cast the Object without checking its
        // class, so this binding may only be registered for SheetHolder, as SetUp does.
        const TypeDescriptor* floatType = GetMessageParameterType(kParameterType_float);
        m_Properties.Register("material._Tint", floatType, [](Object& o) { return static_cast<SheetHolder&>(o).tint; },
            [](Object& o, float v) { static_cast<SheetHolder&>(o).tint = v; });
        m_Properties.Register("material._Glow", floatType, [](Object& o) { return static_cast<SheetHolder&>(o).glow; },
            [](Object& o, float v) { static_cast<SheetHolder&>(o).glow = v; });
    }
};

// Instance IDs in the order the release hook received them, repeats included. The hook is a lambda
// without captures, so it reaches the list through this function-local static; the list outlives
// each test and has to be cleared by hand.
std::vector<int32_t>& Released()
{
    static std::vector<int32_t> released;
    return released;
}

class AnimatorPropertySheetTest : public animgraph_test::AnimatorSceneTest
{
protected:
    void SetUp() override
    {
        AnimatorSceneTest::SetUp();
        // Noted before the create call, since afterwards the registry exists either way; TearDown
        // destroys it only if there was none before.
        ownsRegistry = GetAnimationBindingRegistry() == nullptr;
        CreateAnimationBindingRegistry();
        // The registry is handed the address of a fixture member, so the binding has to stay alive
        // while curves are bound through it.
        GetAnimationBindingRegistry()->RegisterCustomBinding(SheetHolder::GetClassTypeStatic(), kRendererMaterialPropertyBindingType, &binding);
        SetRendererSheetRelease([](Object& renderer) { Released().push_back(renderer.GetInstanceID()); });
        Released().clear();
    }
    void TearDown() override
    {
        // The objects go first, while the hook, the graph and the registry their Animators were
        // bound with are still in place.
        for (GameObject* go : objects)
            DestroyObjectImmediately(go);
        SetRendererSheetRelease(nullptr);
        AnimatorSceneTest::TearDown();
        if (ownsRegistry)
            DestroyAnimationBindingRegistry();
    }
    AnimationClip* SheetClip(std::initializer_list<const char*> names)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        // Both keys hold 0.5, so the sampled value is 0.5 whatever the clip's time.
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, 0.5f));
        curve.AddKey(Keyframe(1.0f, 0.5f));
        // The empty path targets the Animator's own GameObject, and each name must match one that
        // SheetPropertyBinding registered.
        for (const char* name : names)
            clip->AddFloatCurve(curve, "", SheetHolder::GetClassTypeStatic(), name, 0);
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }
    // An Animator with a sheet holder on its GameObject, playing the clip once.
    SheetHolder& Play(AnimationClip* clip)
    {
        GameObject* go = animgraph_test::MakeSceneObject("Painted");
        objects.push_back(go);
        auto* holder = CreateObject<SheetHolder>();
        // The holder is on the GameObject before activation and the first pass, so it is there to
        // be found when the Animator binds.
        go->AppendComponent(*holder);
        auto* animator = CreateObject<Animator>();
        animator->Reset();
        go->AppendComponent(*animator);
        go->Activate();
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", animator);
        EXPECT_TRUE(output->SetSourcePlayable(ClipNode(clip, 0.5)));
        RunAnimatorPasses(&output, 1, true, true, true);
        EXPECT_TRUE(animator->IsInitialized());
        return *holder;
    }

    SheetPropertyBinding binding;
    bool ownsRegistry = false;
    std::vector<GameObject*> objects;
};

TEST_F(AnimatorPropertySheetTest, AnAnimatorThatStopsLetsGoOfTheSheetsItsCurvesWrote)
{
    for (bool twoCurves : {false, true})
    {
        SCOPED_TRACE(twoCurves);
        // The list still holds the two IDs of the previous case, which would break the exact
        // comparisons below.
        Released().clear();
        SheetHolder& holder = Play(twoCurves ? SheetClip({"material._Tint", "material._Glow"}) : SheetClip({"material._Tint"}));
        EXPECT_FLOAT_EQ(holder.tint, 0.5f);
        EXPECT_TRUE(Released().empty());
        GameObject& go = holder.GetGameObject();
        go.Deactivate(kNormalDeactivate);
        // Listed once however many of its properties the curves write.
        EXPECT_EQ(Released(), std::vector<int32_t>{holder.GetInstanceID()});
        // Woken again it binds again and lists the holder anew: the next stop lets go of it once more.
        go.Activate();
        // No pass runs between waking and stopping, so the second release shows that activation
        // alone binds again. The list was not cleared: one ID from the first stop plus one from
        // this makes two.
        go.Deactivate(kNormalDeactivate);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(Released(), (std::vector<int32_t>{holder.GetInstanceID(), holder.GetInstanceID()}));
    }
}
}
