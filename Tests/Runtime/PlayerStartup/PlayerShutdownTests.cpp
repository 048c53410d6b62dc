// The ordered clean-up of every object: what must be let go before the objects are deleted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/TextRendering/ITextRendering.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Counts the clears of its layout cache; the other slots are never reached by the clean-up.
class CountingTextRendering final : public TextRendering::ITextRendering
{
public:
    TextRendering::CachedTextGenerator* GetCachedTextGenerator(const TextRendering::TextGeneratorRequest&,
                                                               TextRendering::Font&) override
    {
        return nullptr;
    }
    Vector2f CursorPosition(TextRendering::CachedTextGenerator&, const Rectf&, int) override { return {}; }
    int CharacterAtPosition(TextRendering::CachedTextGenerator&, const Rectf&, const Vector2f&) override { return -1; }
    void ClearTextGeneratorCache() override { ++clears; }
    int32_t CountFittingCharacters(TextRendering::Font&, const uint16_t*, int, int, uint32_t, float) override { return 0; }

    int clears = 0;
};

// Deleting every object cannot be undone inside the test process, so the clean-up runs in a child.
TEST(PlayerShutdown, CleaningUpAllObjectsEmptiesTheTextLayoutCache)
{
    EXPECT_EXIT(
        {
            EnsureObjectSystemStarted();
            PlayerInitializeRuntime();
            CountingTextRendering text;
            SetTextRenderingInterface(&text);
            CleanupAllObjects();
            std::fprintf(stderr, "layout cache cleared %d\n", text.clears);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "layout cache cleared 1");
}
}
