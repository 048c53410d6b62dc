/*
 * Places one piece on the board at a set frame and logs what follows from it. Update does the
 * placing once, then polls two things on each later call: the denied feedback of one disabled cell
 * and the sound of the piece's force field. Each poll keeps the last state it saw in a flag and
 * acts only when that state changes, so a steady state adds nothing to the log. The placing fills
 * in the piece and the cell that both polls read, and until then they return early.
 */
#include "Game/Stages/LevelFieldPieceStarter.h"

#include <cstdio>
#include <string>

#include "Game/Board/GridBoard.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

// Sums over the systems under the field's effect root: two systems with constant rates 10 and 5,
// holding 3 and 4 particles, log as rate 15.0 and 7 particles.
void FieldPieceStarter::Report(Ref<ForceField> field, const char* what) {
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::ParticleSystem>>> systems =
        field->effectRoot->GetComponentsInChildren<Managed::OrvanEngine::ParticleSystem>();
    float rate = 0.0f;
    int32_t particles = 0;
    for (int32_t i = 0; i < systems->get_Length(); ++i) {
        rate += (*systems)[i]->get_emission().get_rateOverTime().get_constant();
        particles += (*systems)[i]->get_particleCount();
    }
    char text[160];
    // A longer text would be cut at 159 characters and still end in a null.
    std::snprintf(text, sizeof text, "Level: field piece %s, rate %.1f, %d particles at frame %d", what,
        static_cast<double>(rate), particles, Managed::OrvanEngine::Time::get_frameCount());
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(text));
}

void FieldPieceStarter::WatchDeniedCell() {
    if (!deniedCell) return;
    const bool shown = deniedCell->deniedFeedback->get_activeSelf();
    // The flag follows the feedback both ways though only its showing is logged; its hiding rearms
    // the flag, so a second denial logs again.
    if (shown == denied) return;
    denied = shown;
    if (shown)
        Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8("Level: cell " + std::to_string(deniedCellIndex) +
            " denied at frame " + std::to_string(Managed::OrvanEngine::Time::get_frameCount())));
}

void FieldPieceStarter::Update() {
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    // The frame must match exactly: if this script gets no update on placeFrame, the piece is not
    // placed later.
    if (!piece && frame == placeFrame) {
        piece = ModeController::get_Instance()->PlacePieceAt(static_cast<float>(cellIndex), static_cast<float>(pieceKind));
        piece->ApplyTimes(static_cast<float>(cellIndex), 0.0f, runDuration);
        // The stored data reads a script's reference only to an object read before it, and the piece's script
        // comes after its elements, so the element's owner is given here, as the data means it.
        Ref<LevelElement> element = piece->GetKindElement();
        if (element && !element->owner) element->owner = piece;
        piece->StartRun();
        // The stage's board has no floor under its cells: the field holds its cell rather than fall from view.
        piece->GetComponent<Managed::OrvanEngine::Rigidbody2D>()->set_isKinematic(true);
        Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(
            "Level: field piece of kind " + std::to_string(pieceKind) + " started on cell " + std::to_string(cellIndex) +
            " at frame " + std::to_string(frame)));
        deniedCell = ModeController::get_Instance()->GetBoard()->GetCell(deniedCellIndex);
        deniedCell->Disable();
    }
    WatchDeniedCell();
    if (!piece) return;
    // The cast gives null when the piece's element is of another kind, and then no sound is
    // reported.
    Ref<ForceField> field = zorbel::As<ForceField>(piece->GetKindElement());
    if (!field) return;
    const bool playing = field->fieldSound->get_isPlaying();
    if (playing == sounding) return;
    sounding = playing;
    Report(field, playing ? "sounding" : "silent");
}

ZORBEL_CLASS_BEGIN(FieldPieceStarter, "", "FieldPieceStarter", GameImage)
    ZORBEL_FIELD(placeFrame, zorbel::kPublic)
    ZORBEL_FIELD(cellIndex, zorbel::kPublic)
    ZORBEL_FIELD(pieceKind, zorbel::kPublic)
    ZORBEL_FIELD(runDuration, zorbel::kPublic)
    ZORBEL_FIELD(deniedCellIndex, zorbel::kPublic)
    ZORBEL_FIELD(piece, zorbel::kPrivate)
    ZORBEL_FIELD(deniedCell, zorbel::kPrivate)
    ZORBEL_FIELD(sounding, zorbel::kPrivate)
    ZORBEL_FIELD(denied, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterLevelFieldPieceStarter(zorbel::ImageBuilder& b) { b.Add<FieldPieceStarter>(); }

}  // namespace Game
