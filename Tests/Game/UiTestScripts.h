// Test elements of the canvas update queue: each writes "name:stage" into the journal when rebuilt, and can be
// told to raise in a stage, to queue another element from a stage, or to raise when its pass is done.
#pragma once
#include <cstdint>

#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/UiBehaviourBase.h"
#include "Managed/UI/UiSelectable.h"

namespace GameTests {

using zorbel::Ref;

void FillUiTestScripts(zorbel::ImageBuilder& b);

class QueueProbe final : public Managed::OrvanEngine::UI::UiBehaviourBase, public Managed::OrvanEngine::UI::RebuildableElement {
    ZORBEL_CLASS(QueueProbe, Managed::OrvanEngine::UI::UiBehaviourBase)
    int32_t raiseInStage;       // -1: never
    int32_t queueInStage;       // -1: never; queues `queued` for a graphic rebuild from that stage
    Ref<QueueProbe> queued;
    bool raiseWhenGraphicPassDone;
    int32_t layoutPassesDone;
    int32_t graphicPassesDone;

    void ctor();
    void RebuildForStage(Managed::OrvanEngine::UI::RebuildStage stage) override;
    Ref<Managed::OrvanEngine::Transform> ElementTransform() override { return get_transform(); }
    void LayoutPassDone() override { ++layoutPassesDone; }
    void GraphicPassDone() override;
    bool IsDestroyed() override { return UiBehaviourBase::IsDestroyed(); }
};

// A control with its own interactivity test: it answers as told (1 yes, 0 no, -1 the control's own flags), counts
// how often it is asked and, when asked, may move another transform.
class InteractivityProbe final : public Managed::OrvanEngine::UI::UiSelectable {
    ZORBEL_CLASS(InteractivityProbe, Managed::OrvanEngine::UI::UiSelectable)
    int32_t answer;
    int32_t asked;
    Ref<Managed::OrvanEngine::Transform> moveWhenAsked;
    Managed::OrvanEngine::Vector3 moveTo;

    void ctor();
    bool IsInteractive() override;
};

}  // namespace GameTests
