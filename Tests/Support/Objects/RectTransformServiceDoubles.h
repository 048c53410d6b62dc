#pragma once
// Doubles of what rect transforms ask of later subsystems: the animation module's binding
// registration, the scripting host's managed call, and sprite renderers with the sprite module's
// sizing source.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Transform/RectTransformManagedCalls.h"
#include "Runtime/Transform/RectTransformSpriteSizing.h"

inline constexpr int32_t kTestSpriteRendererID = 900015;

// Records the custom bindings the animation module would route.
struct RecordingAnimation : IAnimation
{
    struct Registration
    {
        const TypeDescriptor* type;
        int bindingType;
        IAnimationBinding* binding;
    };
    void RegisterAnimationBinding(const TypeDescriptor* type, int bindingType, IAnimationBinding* binding) override
    {
        registrations.push_back({type, bindingType, binding});
    }
    std::vector<Registration> registrations;
};

// Records which rect transforms asked their drivers to reapply.
struct RecordingManagedCalls : UI::RectTransformManagedCalls
{
    void SendReapplyDrivenProperties(UI::RectTransform& rectTransform) override;
    std::vector<int32_t> calls;
};

// A component of the SpriteRenderer class holding the sizing of its sprite, if it has one.
class TestSpriteRenderer : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(TestSpriteRenderer)
public:
    TestSpriteRenderer(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}

    bool hasSprite = false;
    UI::SpriteSizing sprite{};
};

// Answers the sprites of TestSpriteRenderers.
struct TestSpriteSizingSource : UI::SpriteSizingSource
{
    bool GetSpriteSizing(Orvan::Component& spriteRenderer, UI::SpriteSizing& sizing) override;
};
