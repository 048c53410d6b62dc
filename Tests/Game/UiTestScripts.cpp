/*
 * Supplies scripted probe components to UI tests. A test sets a probe's public fields, the queue
 * or control under test calls its overridden methods, and the outcome is read back from the
 * journal and the counters. The class blocks describe the probes to the runtime, and the fill
 * function adds them to the test image.
 */
#include "Tests/Game/UiTestScripts.h"

#include <string>

#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Game/UiEventTestScripts.h"
#include "Zorbel/Exception.h"

namespace GameTests {

ZORBEL_IMAGE_DECL(GameTestImage)

void QueueProbe::ctor() {
    raiseInStage = -1;
    queueInStage = -1;
    UiBehaviourBase::ctor();
}

// The journal entry comes first and raising last, so a stage that raises is still recorded and has
// already queued its element. A probe named A rebuilt in stage 2 writes "A:2".
void QueueProbe::RebuildForStage(Managed::OrvanEngine::UI::RebuildStage stage) {
    const int32_t number = static_cast<int32_t>(stage);
    Journal().push_back(get_name()->ToUtf8() + ":" + std::to_string(number));
    if (number == queueInStage) Managed::OrvanEngine::UI::CanvasUpdateQueue::QueueGraphicRebuild(queued);
    if (number == raiseInStage) zorbel::RaiseInvalidOperation("probe rebuild failed");
}

// Counts before raising, so a failing pass still shows in the counter.
void QueueProbe::GraphicPassDone() {
    ++graphicPassesDone;
    if (raiseWhenGraphicPassDone) zorbel::RaiseInvalidOperation("probe pass failed");
}

void InteractivityProbe::ctor() {
    answer = -1;
    UiSelectable::ctor();
}

// The count and the move come before the answer, so the caller goes on with a transform that has
// already moved.
bool InteractivityProbe::IsInteractive() {
    ++asked;
    if (!zorbel::IsNull(moveWhenAsked)) moveWhenAsked->set_localPosition(moveTo);
    return answer < 0 ? UiSelectable::IsInteractive() : answer != 0;
}

ZORBEL_CLASS_BEGIN(QueueProbe, "GameTests", "QueueProbe", GameTestImage)
    ZORBEL_IMPLEMENTS(Managed::OrvanEngine::UI::RebuildableElement)
    ZORBEL_FIELD(raiseInStage, zorbel::kPublic)
    ZORBEL_FIELD(queueInStage, zorbel::kPublic)
    ZORBEL_FIELD(queued, zorbel::kPublic)
    ZORBEL_FIELD(raiseWhenGraphicPassDone, zorbel::kPublic)
    ZORBEL_FIELD(layoutPassesDone, zorbel::kPublic)
    ZORBEL_FIELD(graphicPassesDone, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(InteractivityProbe, "GameTests", "InteractivityProbe", GameTestImage)
    ZORBEL_FIELD(answer, zorbel::kPublic)
    ZORBEL_FIELD(asked, zorbel::kPublic)
    ZORBEL_FIELD(moveWhenAsked, zorbel::kPublic)
    ZORBEL_FIELD(moveTo, zorbel::kPublic)
    ZORBEL_METHOD(IsInteractive, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void FillUiTestScripts(zorbel::ImageBuilder& b) {
    b.Add<QueueProbe>();
    b.Add<InteractivityProbe>();
    FillUiEventTestScripts(b);
}

}  // namespace GameTests
