// Test scripts of the level flow: a board and its pieces that write what the flow asks of them into the journal,
// and a receiver of the level's text messages.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Flow/SessionManager.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace GameTests {

using zorbel::Ref;
using Managed::System::String;

void FillFlowTestScripts(zorbel::ImageBuilder& b);
// The screen's sleep setting and the vertical sync count are the platform's: before start-up, natives that record
// what scripts ask of them.
void RegisterFlowTestInternalCalls();
std::vector<int32_t>& SleepTimeouts();
std::vector<int32_t>& VSyncCounts();

class FakePiece final : public Managed::System::Object, public Game::IBoardPiece {
    ZORBEL_CLASS(FakePiece, Managed::System::Object)
    int32_t kind;
    float startDelay;
    float duration;
    int32_t PieceKind() override { return kind; }
    float PieceStartDelay() override { return startDelay; }
    float PieceDuration() override { return duration; }
    void ApplyTimes(float cellIndex, float delay, float length) override;
    void DestroySelf() override;
    void DisableTap() override {}
};

// Pieces on cells 0..9; ListFreeCells and ParseCellList answer from fixed texts.
class FakeBoard final : public Managed::OrvanEngine::MonoBehaviour, public Game::ILevelBoard {
    ZORBEL_CLASS(FakeBoard, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::Array<Ref<FakePiece>>> pieces;
    Ref<String> freeCells;
    Ref<Managed::System::Array<int32_t>> parsedCells;
    Ref<Game::IBoardPiece> PlaceAt(float cellIndex, float kind) override;
    Ref<Game::IBoardPiece> PieceOn(int32_t cellIndex) override;
    Ref<String> ListFreeCells() override { return freeCells; }
    Ref<Managed::System::Array<int32_t>> ParseCellList(Ref<String> text) override;
};

// A placed piece under the session's template.
class PieceBehaviourProbe final : public Managed::OrvanEngine::MonoBehaviour, public Game::IBoardPiece {
    ZORBEL_CLASS(PieceBehaviourProbe, Managed::OrvanEngine::MonoBehaviour)
    int32_t PieceKind() override { return 0; }
    float PieceStartDelay() override { return 0.0f; }
    float PieceDuration() override { return 0.0f; }
    void ApplyTimes(float, float, float) override {}
    void DestroySelf() override;
    void DisableTap() override;
};

// A piece of a given kind on its object, for the checks that ask whether an object is the player piece.
class PieceKindProbe final : public Managed::OrvanEngine::MonoBehaviour, public Game::IBoardPiece {
    ZORBEL_CLASS(PieceKindProbe, Managed::OrvanEngine::MonoBehaviour)
    int32_t kind;
    int32_t PieceKind() override { return kind; }
    float PieceStartDelay() override { return 0.0f; }
    float PieceDuration() override { return 0.0f; }
    void ApplyTimes(float, float, float) override {}
    void DestroySelf() override {}
    void DisableTap() override {}
};

// A level marker that keeps what the map tells it.
class FakeMarker final : public Managed::OrvanEngine::MonoBehaviour, public Game::ILevelMarker {
    ZORBEL_CLASS(FakeMarker, Managed::OrvanEngine::MonoBehaviour)
    Ref<Game::LevelEntry> entry;
    int32_t number;
    bool unlocked;
    bool selected;
    bool visited;
    Ref<FakeMarker> preceding;
    void SetUpMarker(Ref<Game::ILevelMarker> before, Ref<Game::LevelEntry> levelEntry) override;
    void SetLook(Game::LevelLook look) override { number = look.number; }
    bool MarkerContains(Managed::OrvanEngine::Vector3 point) override;
    void ClearPathMark() override;
    void SetPathMark() override;
    bool pathMark;
    Ref<Game::LevelEntry> MarkerEntry() override { return entry; }
    int32_t MarkerNumber() override { return number; }
    void Unlock() override { unlocked = true; }
    void SetSelected(bool on) override { selected = on; }
    bool IsSelected() override { return selected; }
    void SetVisited() override { visited = true; }
    Managed::OrvanEngine::Vector3 MapPosition() override;
    Ref<Managed::System::Collections::Generic::List<Ref<Game::ILevelMarker>>> FollowingMarkers() override;
    Ref<Managed::System::Collections::Generic::List<Ref<Game::ILevelMarker>>> following;
};

class LevelTextProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelTextProbe, Managed::OrvanEngine::MonoBehaviour)
    void OnTextA(Ref<Managed::System::Object> text);
    void OnTextB(Ref<Managed::System::Object> text);
};

}  // namespace GameTests
