// Script components with "OnRenderImage" as their camera's image effects: a script joins the camera of its game
// object when it enters its update lists, with the kind and low-dynamic-range flag its method's markers give
// (opaque wins over after-scale), and leaves when it leaves them; without a camera nothing registers until a
// camera is made at run time; the effect's callback runs the script with the two textures.
#include <gtest/gtest.h>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/CameraRenderScripting.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/ImageEffectScripts.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"

namespace
{
namespace effects = ImageEffectScripts;

class ImageEffectRegistrationTest : public ScriptLoopTest
{
protected:
    void SetUp() override
    {
        ScriptLoopTest::SetUp();
        savedServices = GetCameraServices();
        InstallImageEffectScripting();
        effects::EffectJournal().clear();
    }
    void TearDown() override
    {
        ScriptLoopTest::TearDown();
        GetCameraServices() = savedServices;
    }
    static const ImageFilter* Find(const Camera& camera, const MonoBehaviour& script)
    {
        for (const dynamic_array<ImageFilter>& list : camera.GetImageEffects().lists)
            for (const ImageFilter& filter : list)
                if (filter.component == &script)
                    return &filter;
        return nullptr;
    }

    CameraServices savedServices;
};

TEST_F(ImageEffectRegistrationTest, AScriptJoinsItsCameraWithTheKindItsMarkersGive)
{
    struct Case
    {
        const zorbel::Class* klass;
        int32_t kind;
        bool toLDR;
    } cases[] = {
        {&effects::PlainImageEffect::StaticClass(), kImageFilterDefault, false},
        {&effects::OpaqueAfterScaleImageEffect::StaticClass(), kImageFilterOpaque, false},
        {&effects::AfterScaleToLDRImageEffect::StaticClass(), kImageFilterAfterScale, true},
    };
    for (const Case& c : cases)
    {
        GameObject* object = MakeGameObject("Effects");
        Camera* camera = AddComponent<Camera>(*object);
        ASSERT_NE(camera, nullptr);
        MonoBehaviour* script = AddScript(*object, *c.klass);
        ASSERT_NE(script, nullptr);
        const ImageFilter* filter = Find(*camera, *script);
        ASSERT_NE(filter, nullptr) << zorbel::ClassName(c.klass);
        EXPECT_EQ(filter->kind, c.kind) << zorbel::ClassName(c.klass);
        EXPECT_EQ(filter->transformsToLDR, c.toLDR) << zorbel::ClassName(c.klass);
        EXPECT_EQ(filter->order, 2);
        // Disabled, the script leaves its update lists and the camera; enabled again, it is back.
        script->SetEnabled(false);
        EXPECT_EQ(Find(*camera, *script), nullptr);
        script->SetEnabled(true);
        EXPECT_NE(Find(*camera, *script), nullptr);
    }
}

TEST_F(ImageEffectRegistrationTest, WithoutACameraNothingRegistersUntilOneIsMadeAtRunTime)
{
    GameObject* object = MakeGameObject("Later");
    MonoBehaviour* script = AddScript(*object, effects::PlainImageEffect::StaticClass());
    ASSERT_NE(script, nullptr);
    Camera* camera = AddComponent<Camera>(*object);
    ASSERT_NE(camera, nullptr);
    const ImageFilter* filter = Find(*camera, *script);
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(camera->HasImageEffects());

    // The callback runs the script's method with the textures' wrappers (null: the back buffer).
    RenderTexture* source = CreateObject<RenderTexture>();
    filter->callback(*filter->component, source, nullptr);
    EXPECT_EQ(effects::EffectJournal(), (std::vector<std::string>{"texture -> null"}));
    DeleteObject(source);
}
}
