/*
 * Builds the message label in layers: a native text mesh and renderer on a new object, then a
 * script on that object which holds the mesh's managed wrapper. The native parts are created,
 * given their values and attached first, and the script comes last because it needs the mesh to
 * point at. A part that could not be created ends the build with false.
 */
#include "Tools/SampleData/LevelHudObjects.h"

#include "Game/Framework/HudLabels.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/TextComponents/TextMesh.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// About 40 screen pixels high at the level's starting zoom.
constexpr float kLabelCharacterSize = 0.18f;
constexpr int16_t kLabelSortingOrder = 100;
}

bool AddLevelMessageLabel(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root)
{
    GameObject* label = MakeLevelObject(file, kLevelMessageLabelLocalID, "MessageLabel", 0, &root);
    // Each creation runs only if the one before it worked, so the null test on the renderer covers
    // the object and the text mesh too.
    auto* text = label != nullptr ? file.Create<TextRenderingPrivate::TextMesh>(kLevelMessageLabelLocalID + 2) : nullptr;
    auto* renderer = text != nullptr ? file.Create<MeshRenderer>(kLevelMessageLabelLocalID + 3) : nullptr;
    if (renderer == nullptr)
        return false;
    label->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 5.0f, 0.0f));
    // Reset comes before the settings below, since it would put the defaults back over them.
    text->Reset();
    text->m_Anchor = TextRendering::kTextAnchorMiddleCenter;
    text->m_Alignment = TextRendering::kLineAlignmentCenter;
    text->m_CharacterSize = kLabelCharacterSize;
    text->m_FontSize = 40;
    renderer->Reset();
    // One empty slot: the text mesh fills it with its font's material. Drawn over the level's sprites.
    renderer->SetMaterialCount(1);
    renderer->SetSortingOrder(kLabelSortingOrder);
    label->AppendComponentNoAwake(*renderer);
    label->AppendComponentNoAwake(*text);
    ScriptingObjectRef instance = scripts.Add(*label, kLevelMessageLabelLocalID + 4, Game::TimedMessageLabel::StaticClass());
    auto* script = dynamic_cast<Game::TimedMessageLabel*>(static_cast<Managed::System::Object*>(instance));
    if (script == nullptr)
        return false;
    script->textMesh = zorbel::As<Managed::OrvanEngine::TextMesh>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(text))));
    return !zorbel::IsNull(script->textMesh);
}
}
