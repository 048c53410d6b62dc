// Destroying a canvas component, enabled or disabled, leaves nothing pointing at it: the canvases
// and renderers it held look for another canvas and its manager entries go.
#include <gtest/gtest.h>

#include "Runtime/Objects/DestroyObject.h"
#include "Tests/Runtime/UI/CanvasTestObjects.h"

namespace
{
using orvan::test::CanvasTest;

// Each round builds three nested canvases with an image under the middle one, destroys the middle
// one and checks who holds the inner canvas and the image, first right after the destruction and
// then after an update.
TEST_F(CanvasTest, DestroyingAMiddleCanvasHandsItsCanvasesAndRenderersToTheOuterOne)
{
    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled);
        UI::Canvas* outer = CanvasObject("Outer");
        UI::Canvas* middle = CanvasObject("Middle", TransformOf(outer));
        UI::Canvas* inner = CanvasObject("Inner", TransformOf(middle));
        UI::CanvasRenderer* image = RendererObject("Image", TransformOf(middle));
        UpdateCanvases();
        ASSERT_EQ(inner->GetParentCanvas(), middle);
        ASSERT_EQ(image->GetCanvas(), middle);
        if (!enabled)
            middle->SetEnabled(false);
        // Taking a renderer out still leaves an entry for its canvas, so the HasDirtyEntry check
        // below has something that the destruction must erase.
        Manager().RemoveDirtyRenderer(middle, image);
        // Kept only to compare addresses; it must not be dereferenced once the canvas is
        // destroyed.
        const UI::Canvas* gone = middle;
        DestroyObjectImmediately(middle);

        EXPECT_EQ(inner->GetParentCanvas(), outer);
        EXPECT_NE(image->GetCanvas(), gone);
        EXPECT_FALSE(Manager().HasDirtyEntry(gone));
        // An index equal to the list's size means the canvas is not listed.
        EXPECT_EQ(Manager().IndexOfCanvas(gone), Manager().GetCanvases().size());
        UpdateCanvases();
        EXPECT_EQ(image->GetCanvas(), outer);
        EXPECT_EQ(image->GetMainHandle().owner, &outer->GetElementStore());
        image->SetColor(ColorRGBAf(1, 0, 0, 1));
        UpdateCanvases();
    }
}
}
