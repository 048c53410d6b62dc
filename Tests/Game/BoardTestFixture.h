// A board of 81 cells built by the real board from a cell prefab with every reference its cells use (looks,
// denied feedback, eleven effect objects with faders, the idle hint), under a root with the singletons cells reach.
// The effect faders are disabled, so they keep what a spread asked of them for the test to read.
#pragma once
#include "Game/Board/GridBoard.h"
#include "Game/Board/GridCell.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {

class BoardTest : public GameTest
{
protected:
    void SetUp() override;
    // The cells' coroutines are held by managed handles too: collecting them frees the engine's records.
    void TearDown() override;

    zorbel::Ref<Game::GridCell> Cell(int32_t index) { return board->GetCell(index); }
    // The fader of a cell's effect object for a state: 'e' empty, 'd' disabled, 'o' occupied.
    zorbel::Ref<Game::ColorFader> Effect(int32_t index, char state, int32_t mode = 0);
    // A piece of the kind on the cell, marked occupied.
    zorbel::Ref<Game::BoardPiece> PlacePiece(int32_t index, int32_t kind);
    // Every effect fader of every cell back to rest, with no delay asked.
    void ClearEffects();

    zorbel::Ref<Managed::OrvanEngine::GameObject> root;
    zorbel::Ref<Managed::OrvanEngine::GameObject> prefab;
    zorbel::Ref<Managed::OrvanEngine::GameObject> boardObject;
    zorbel::Ref<Game::GridBoard> board;
};

}  // namespace GameTests
