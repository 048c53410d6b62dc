#include "Game/Flow/SessionController.h"

#include "Game/Flow/LevelBoardAccess.h"
#include "Game/GameImage.h"

namespace Game {

void SessionController::ClearPieces() {
    Ref<SessionController> session = get_Instance();
    if (!session || !session->template_) return;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::MonoBehaviour>>> scripts =
        session->template_->GetComponentsInChildren<Managed::OrvanEngine::MonoBehaviour>(false);
    for (int32_t i = 0; i < scripts->get_Length(); ++i)
        if (IBoardPiece* piece = dynamic_cast<IBoardPiece*>(scripts[i].Get())) piece->DestroySelf();
}

ZORBEL_CLASS_BEGIN(SessionController, "", "SessionController", GameImage)
    b.template AddField<decltype(Self::template_)>("template", offsetof(Self, template_), zorbel::kPublic);
    ZORBEL_FIELD(copy, zorbel::kPublic)
    ZORBEL_FIELD(startSent, zorbel::kPublic)
    ZORBEL_METHOD(ClearPieces, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
