/*
 * Stands in for the services a RectTransform calls out to: one logs requests by instance ID, the
 * other answers sprite sizes from values set on a test renderer.
 */
#include "Tests/Support/Objects/RectTransformServiceDoubles.h"

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Transform/RectTransform.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(TestSpriteRenderer, "TestSpriteRenderer", kTestSpriteRendererID, GetClassType(kClassRow_SpriteRenderer), false)

void RecordingManagedCalls::SendReapplyDrivenProperties(UI::RectTransform& rectTransform)
{
    calls.push_back(rectTransform.GetInstanceID());
}

bool TestSpriteSizingSource::GetSpriteSizing(Orvan::Component& spriteRenderer, UI::SpriteSizing& sizing)
{
    TestSpriteRenderer* renderer = dynamic_object_cast<TestSpriteRenderer>(&spriteRenderer);
    // Any other component type, or a renderer without a sprite, gives false and leaves sizing
    // untouched.
    if (renderer == nullptr || !renderer->hasSprite)
        return false;
    sizing = renderer->sprite;
    return true;
}
