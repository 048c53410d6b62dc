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

void QueueProbe::RebuildForStage(Managed::OrvanEngine::UI::RebuildStage stage) {
    const int32_t number = static_cast<int32_t>(stage);
    Journal().push_back(get_name()->ToUtf8() + ":" + std::to_string(number));
    if (number == queueInStage) Managed::OrvanEngine::UI::CanvasUpdateQueue::QueueGraphicRebuild(queued);
    if (number == raiseInStage) zorbel::RaiseInvalidOperation("probe rebuild failed");
}

void QueueProbe::GraphicPassDone() {
    ++graphicPassesDone;
    if (raiseWhenGraphicPassDone) zorbel::RaiseInvalidOperation("probe pass failed");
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

void FillUiTestScripts(zorbel::ImageBuilder& b) {
    b.Add<QueueProbe>();
    FillUiEventTestScripts(b);
}

}  // namespace GameTests
