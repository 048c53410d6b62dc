// A camera's image-effect lists: entries go to list 0 (kind 0) or list 1 (the others), ordered by kind and then
// by their component's position on the game object whatever order they are added in; adding an entry again
// replaces it; removal keeps the others' order.
#include <gtest/gtest.h>

#include "Runtime/Cameras/FlareLayer.h"
#include "Runtime/Cameras/ImageFilterLists.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"

namespace
{
void FirstImageFilterCallback(Behaviour&, RenderTexture*, RenderTexture*) {}
void SecondImageFilterCallback(Behaviour&, RenderTexture*, RenderTexture*) {}

class ImageFilterListTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        camera = MakeCamera("Effects");
        GameObject& object = camera->GetGameObject();
        // Components 1 to 4: the camera, then three more behaviours.
        components = {camera, AddComponent<FlareLayer>(object), AddComponent<Light>(object), AddComponent<ReflectionProbe>(object)};
        for (Behaviour* component : components)
            ASSERT_NE(component, nullptr);
    }
    // The probe joined the probe registry when it was added; the registry goes with it, as in the probe tests.
    void TearDown() override
    {
        CameraTest::TearDown();
        DestroyReflectionProbeRegistry();
    }
    ImageFilter Entry(int component, int32_t kind, ImageFilterCallback callback = &FirstImageFilterCallback)
    {
        ImageFilter filter;
        filter.component = components[size_t(component)];
        filter.callback = callback;
        filter.kind = kind;
        return filter;
    }
    static std::vector<std::pair<Behaviour*, int32_t>> Listed(const dynamic_array<ImageFilter>& list)
    {
        std::vector<std::pair<Behaviour*, int32_t>> out;
        for (const ImageFilter& filter : list)
            out.emplace_back(filter.component, filter.kind);
        return out;
    }

    Camera* camera = nullptr;
    std::vector<Behaviour*> components;
    ImageFilterLists lists;
};

TEST_F(ImageFilterListTest, EntriesAreOrderedByKindThenComponentPosition)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int32_t>> added;   // component, kind, in adding order
        std::vector<std::pair<int, int32_t>> opaque;  // expected list 0
        std::vector<std::pair<int, int32_t>> final;   // expected list 1
    } cases[] = {
        {"later component added first", {{3, 1}, {1, 1}, {2, 1}}, {}, {{1, 1}, {2, 1}, {3, 1}}},
        {"after-scale after default", {{0, 2}, {3, 1}}, {}, {{3, 1}, {0, 2}}},
        {"opaque ones apart", {{2, 0}, {1, 1}, {0, 0}}, {{0, 0}, {2, 0}}, {{1, 1}}},
        {"mixed kinds in reverse", {{3, 2}, {2, 1}, {1, 2}, {0, 1}}, {}, {{0, 1}, {2, 1}, {1, 2}, {3, 2}}},
    };
    for (const Case& c : cases)
    {
        ImageFilterLists fresh;
        for (const auto& [component, kind] : c.added)
            AddImageFilter(fresh, Entry(component, kind));
        std::vector<std::pair<Behaviour*, int32_t>> opaque, final;
        for (const auto& [component, kind] : c.opaque)
            opaque.emplace_back(components[size_t(component)], kind);
        for (const auto& [component, kind] : c.final)
            final.emplace_back(components[size_t(component)], kind);
        EXPECT_EQ(Listed(fresh.lists[0]), opaque) << c.name;
        EXPECT_EQ(Listed(fresh.lists[1]), final) << c.name;
    }
}

TEST_F(ImageFilterListTest, AddingAgainReplacesAndRemovalKeepsTheOthersOrder)
{
    AddImageFilter(lists, Entry(0, 1));
    AddImageFilter(lists, Entry(1, 1));
    AddImageFilter(lists, Entry(2, 1));
    // The same component and callback, now opaque: it moves to list 0 and is nowhere else.
    AddImageFilter(lists, Entry(1, 0));
    EXPECT_EQ(Listed(lists.lists[0]), (std::vector<std::pair<Behaviour*, int32_t>>{{components[1], 0}}));
    EXPECT_EQ(Listed(lists.lists[1]), (std::vector<std::pair<Behaviour*, int32_t>>{{components[0], 1}, {components[2], 1}}));
    // Another callback of the same component is an entry of its own.
    AddImageFilter(lists, Entry(0, 1, &SecondImageFilterCallback));
    EXPECT_EQ(lists.lists[1].size(), 3u);
    RemoveImageFilter(lists, Entry(0, 1));
    EXPECT_EQ(Listed(lists.lists[1]), (std::vector<std::pair<Behaviour*, int32_t>>{{components[0], 1}, {components[2], 1}}));
    EXPECT_EQ(lists.lists[1][0].callback, &SecondImageFilterCallback);
    EXPECT_TRUE(HasImageFilters(lists));
    RemoveImageFilter(lists, Entry(1, 0));
    RemoveImageFilter(lists, Entry(2, 1));
    RemoveImageFilter(lists, Entry(0, 1, &SecondImageFilterCallback));
    EXPECT_FALSE(HasImageFilters(lists));
}

// The camera's own lists decide whether it draws into an intermediate texture.
TEST_F(ImageFilterListTest, ACameraWithEffectsHasImageEffects)
{
    EXPECT_FALSE(camera->HasImageEffects());
    camera->AddImageEffect(Entry(1, 0));
    EXPECT_TRUE(camera->HasImageEffects());
    EXPECT_EQ(camera->GetImageEffects().lists[0][0].order, 2);
    camera->RemoveImageEffect(Entry(1, 0));
    EXPECT_FALSE(camera->HasImageEffects());
}
}
