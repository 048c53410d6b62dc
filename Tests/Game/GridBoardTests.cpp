// The board over real cells: building, indexing, the spread by piece kind with its clamping and delays, the
// queries, patterns, editing taps and the cell-list parser.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Transform.h"
#include "Game/Board/BoardEventLogger.h"
#include "Game/Board/BoardText.h"
#include "Game/Framework/ColorFader.h"
#include "Tests/Game/BoardTestFixture.h"

namespace GameTests {
namespace {

using Game::GridBoard;
using Game::GridCell;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

std::vector<int32_t> Values(Ref<Managed::System::Array<int32_t>> list)
{
    return std::vector<int32_t>(list->begin(), list->end());
}

TEST_F(BoardTest, TheBoardBuildsEightyOneIndexedCellsOffsetByItsOwnAndThePrefabsPosition)
{
    for (int32_t index = 0; index < GridBoard::CellCount; ++index)
    {
        Ref<GridCell> cell = Cell(index);
        ASSERT_TRUE(cell) << index;
        EXPECT_EQ(cell->index, index);
        const Vector3 p = board->GetCellPosition(index);
        const int32_t row = index / 9;
        const int32_t column = index % 9;
        EXPECT_NEAR(p.x, column * 0.89f + 1.0f + 0.5f, 1e-4f) << index;
        EXPECT_NEAR(p.y, 2.0f + 0.25f - row * 0.89f, 1e-4f) << index;
        EXPECT_EQ(p.z, 0.0f) << index;
        EXPECT_TRUE(cell->get_transform()->get_parent() == boardObject->get_transform());
        // A new cell is disabled until the board enables it.
        EXPECT_TRUE(cell->disabled);
        EXPECT_EQ(cell->allEffects->get_Count(), 11);
    }
    EXPECT_EQ(GridBoard::RowOf(40), 4);
    EXPECT_EQ(GridBoard::ColumnOf(40), 4);
    EXPECT_EQ(GridBoard::IndexOf(8, 2), 26);
    EXPECT_EQ(Raised([&] { board->GetCell(81); }).rfind("IndexOutOfRangeException", 0), 0u);
}

TEST_F(BoardTest, AnEmptyOriginSpreadsModeFourBothWaysAndEdgeCellsKeepTheLargestDelay)
{
    board->EnableAll();
    const struct
    {
        int32_t origin;
        int32_t reached;
        float delay;
    } cases[] = {
        {40, 42, 0.10f},   // two to the right of the centre
        {40, 4, 0.25f},    // four up is row 0, and distance 5 clamps onto it again
        {40, 44, 0.25f},   // the right edge: the last of distances 4 and 5 decides
        {0, 8, 0.45f},     // from a corner the reach is 9; column 8 is hit at distances 8 and 9
        {0, 72, 0.45f},
        {0, 3, 0.15f},
    };
    for (const auto& c : cases)
    {
        ClearEffects();
        board->Spread(c.origin);
        Ref<Game::ColorFader> fader = Effect(c.reached, 'e', 4);
        EXPECT_TRUE(fader->fadingIn) << c.origin << " -> " << c.reached;
        EXPECT_TRUE(fader->delayedStart);
        EXPECT_NEAR(fader->startDelay, c.delay, 1e-6f) << c.origin << " -> " << c.reached;
        // Off the row and column nothing is asked.
        EXPECT_FALSE(Effect(c.origin == 40 ? 30 : 10, 'e', 4)->fadingIn);
    }
}

// One spread asks at most four cells a step for its reach + 1 steps: an empty origin four (its row and column both
// ways), a piece of kinds 1 to 4 three (its line and the two cells beside it), other kinds none.
TEST_F(BoardTest, OneSpreadIssuesAtMostFourRequestsAStep)
{
    board->EnableAll();
    const struct
    {
        int32_t origin;
        int32_t kind;   // 0: empty
        int32_t perStep;
    } cases[] = {{40, 0, 4}, {0, 0, 4}, {17, 0, 4}, {80, 0, 4}, {40, 1, 3}, {0, 2, 3}, {17, 3, 3}, {80, 4, 3}, {40, 5, 0}};
    for (const auto& c : cases)
    {
        Cell(c.origin)->RemovePiece();
        if (c.kind != 0)
            PlacePiece(c.origin, c.kind);
        board->Spread(c.origin);
        const int32_t row = GridBoard::RowOf(c.origin), column = GridBoard::ColumnOf(c.origin);
        const int32_t reach = std::max(std::max(9 - column, column), std::max(9 - row, row));
        EXPECT_EQ(board->spreadRequests, (reach + 1) * c.perStep) << c.origin << " kind " << c.kind;
        EXPECT_LE(board->spreadRequests, (reach + 1) * 4) << c.origin << " kind " << c.kind;
        Cell(c.origin)->RemovePiece();
    }
}

TEST_F(BoardTest, APieceKindChoosesTheLineAndTheModeOfItsSpread)
{
    board->EnableAll();
    const struct
    {
        int32_t kind;
        int32_t mode;
        int32_t twoAway;
        int32_t otherSide;
    } cases[] = {{1, 3, 42, 38}, {2, 1, 58, 22}, {3, 2, 38, 42}, {4, 0, 22, 58}};
    for (const auto& c : cases)
    {
        ClearEffects();
        Cell(40)->RemovePiece();
        PlacePiece(40, c.kind);
        board->Spread(40);
        EXPECT_TRUE(Effect(c.twoAway, 'e', c.mode)->fadingIn) << c.kind;
        EXPECT_NEAR(Effect(c.twoAway, 'e', c.mode)->startDelay, 0.10f, 1e-6f) << c.kind;
        EXPECT_FALSE(Effect(c.otherSide, 'e', c.mode)->fadingIn) << c.kind;
        for (int32_t mode = 0; mode <= 4; ++mode)
        {
            if (mode != c.mode)
            {
                EXPECT_FALSE(Effect(c.twoAway, 'e', mode)->fadingIn) << c.kind << " mode " << mode;
            }
        }
    }
    // Other kinds spread nothing.
    ClearEffects();
    Cell(40)->RemovePiece();
    PlacePiece(40, 5);
    board->Spread(40);
    for (int32_t index = 0; index < GridBoard::CellCount; ++index)
        for (int32_t mode = 0; mode <= 4; ++mode)
            EXPECT_FALSE(Effect(index, 'e', mode)->fadingIn) << index;
}

TEST_F(BoardTest, SideLinesTouchOnlyOccupiedCellsAndTheSelectedOriginNeverFlashes)
{
    board->EnableAll();
    PlacePiece(40, 1);
    PlacePiece(32, 2);   // above the main line, one to the right
    PlacePiece(42, 3);   // on the main line
    Cell(40)->Select();
    ClearEffects();
    board->Spread(40);
    EXPECT_TRUE(Effect(32, 'o')->fadingIn);
    EXPECT_NEAR(Effect(32, 'o')->startDelay, 0.05f, 1e-6f);
    // An occupied main-line cell shows its one occupied effect, whatever the mode.
    EXPECT_TRUE(Effect(42, 'o')->fadingIn);
    EXPECT_FALSE(Effect(42, 'e', 3)->fadingIn);
    // Empty side-line cells ignore touches.
    EXPECT_FALSE(Effect(50, 'o')->fadingIn);
    EXPECT_FALSE(Effect(50, 'e', 3)->fadingIn);
    EXPECT_FALSE(Effect(40, 'o')->fadingIn);
    EXPECT_FALSE(Effect(40, 'e', 4)->fadingIn);
}

TEST_F(BoardTest, AtTheRightEdgeAKindOneSpreadOnlyTouchesTheCellsAboveAndBelowAgainAndAgain)
{
    board->EnableAll();
    PlacePiece(17, 1);   // row 1, column 8: reach 8
    PlacePiece(8, 2);
    PlacePiece(26, 3);
    PlacePiece(16, 4);   // to the left: never reached
    Cell(17)->Select();
    ClearEffects();
    board->Spread(17);
    for (int32_t touched : {8, 26})
    {
        EXPECT_TRUE(Effect(touched, 'o')->fadingIn) << touched;
        EXPECT_NEAR(Effect(touched, 'o')->startDelay, 0.40f, 1e-6f) << touched;   // the last of distances 0..8
    }
    EXPECT_FALSE(Effect(16, 'o')->fadingIn);
    EXPECT_FALSE(Effect(17, 'o')->fadingIn);
}

TEST_F(BoardTest, DisabledCellsOnTheWayShowTheirDisabledEffect)
{
    board->EnableAll();
    Cell(41)->Disable();
    ClearEffects();
    board->Spread(40);
    EXPECT_TRUE(Effect(41, 'd', 4)->fadingIn);
    EXPECT_FALSE(Effect(41, 'e', 4)->fadingIn);
}

TEST_F(BoardTest, QueriesWalkTheCellsInIndexOrder)
{
    EXPECT_EQ(board->CountEnabled(), 0);
    EXPECT_EQ(Raised([&] { board->FindPlayerCellOrFirstEnabled(); }),
        std::string("OrvanException: ") + Game::BoardText::NoEnabledCellMessage);
    EXPECT_EQ(Raised([&] { board->GetSelectedCell(); }),
        std::string("OrvanException: ") + Game::BoardText::NoSelectedCellMessage);
    board->ApplyEnabledPattern(Managed::System::String::FromUtf8("3,7,,12,"));
    EXPECT_EQ(board->CountEnabled(), 3);
    EXPECT_FALSE(board->AllEmpty());   // disabled cells are not empty
    board->MarkAllEmpty();
    EXPECT_TRUE(board->AllEmpty());
    EXPECT_EQ(board->FindPlayerCellOrFirstEnabled()->index, 3);
    EXPECT_EQ(board->ListFreeCells()->ToUtf8(), "3,7,12,");
    PlacePiece(12, 5);
    PlacePiece(7, 2)->editable = false;
    EXPECT_FALSE(board->AllEmpty());
    EXPECT_TRUE(board->AnyPlayerPiece());
    EXPECT_TRUE(board->AnyOtherPiece());
    EXPECT_TRUE(board->AnyEnabledOccupied());
    EXPECT_EQ(board->FindPlayerCellOrFirstEnabled()->index, 12);
    EXPECT_EQ(board->ListFreeCells()->ToUtf8(), "3,12,");   // 7 is locked: its piece is not editable
    Cell(3)->Select();
    EXPECT_EQ(board->GetSelectedCell()->index, 3);
    EXPECT_TRUE(board->AnySelectedEmpty());

    board->ApplyDisabledPattern(Managed::System::String::FromUtf8("0,80"));
    EXPECT_EQ(board->CountEnabled(), 79);
    EXPECT_TRUE(Cell(0)->disabled);
    EXPECT_TRUE(Cell(40)->empty);
}

TEST_F(BoardTest, CellListsSkipEmptyPiecesAndRejectValuesOffTheBoard)
{
    using Managed::System::String;
    EXPECT_EQ(Values(GridBoard::ParseCellList(String::FromUtf8(",1,,2,80,"))), (std::vector<int32_t>{1, 2, 80}));
    EXPECT_EQ(Values(GridBoard::ParseCellList(String::FromUtf8(""))), std::vector<int32_t>{});
    EXPECT_EQ(Values(GridBoard::ParseCellList(String::FromUtf8(" 4 ,+5"))), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(Raised([] { GridBoard::ParseCellList(String::FromUtf8("3,81")); }),
        std::string("OrvanException: ") + Game::BoardText::BadCellIndexPrefix + "81" + Game::BoardText::BadCellIndexSuffix);
    EXPECT_EQ(Raised([] { GridBoard::ParseCellList(String::FromUtf8("-1")); }).rfind("OrvanException: ", 0), 0u);
    EXPECT_EQ(Raised([] { GridBoard::ParseCellList(String::FromUtf8("1;2")); }).rfind("FormatException", 0), 0u);
    EXPECT_EQ(Raised([] { GridBoard::ParseCellList(String::FromUtf8("99999999999")); }).rfind("OverflowException", 0), 0u);
    // A rejected list leaves the board as it was.
    board->ApplyEnabledPattern(String::FromUtf8("5"));
    EXPECT_EQ(Raised([&] { board->ApplyEnabledPattern(String::FromUtf8("6,81")); }).rfind("OrvanException", 0), 0u);
    EXPECT_EQ(board->CountEnabled(), 1);
}

TEST_F(BoardTest, RemovingPlayerPiecesDestroysThemAndEmptiesTheirCells)
{
    board->EnableAll();
    Ref<Game::BoardPiece> player = PlacePiece(20, 5);
    PlacePiece(21, 1);
    board->RemovePlayerPieces();
    EXPECT_TRUE(Cell(20)->empty);
    EXPECT_FALSE(Cell(20)->piece);
    EXPECT_FALSE(Cell(21)->empty);
    EXPECT_TRUE(board->IsInvoking(Managed::System::String::FromUtf8(Game::BoardText::PlayerPiecesRemovedMethod)));
    Frame();
    EXPECT_FALSE(player);   // destroyed at the end of the frame
}

// The board log's lit count keeps the faders it found from frame to frame: it must see a fader replaced on its
// object and an effect object replaced in a cell's list, as a fresh search would.
TEST_F(BoardTest, TheLitCountFollowsAFaderReplacedOnItsEffectAndAnEffectReplacedInItsCell)
{
    Ref<Game::BoardEventLogger> logger = boardObject->AddComponent<Game::BoardEventLogger>();
    ClearEffects();
    EXPECT_EQ(logger->CountLitCells(), 0);
    Effect(4, 'o')->fadingIn = true;
    EXPECT_EQ(logger->CountLitCells(), 1);

    // The lit fader goes and an unlit one takes its object: nothing is lit.
    Ref<Managed::OrvanEngine::GameObject> occupied = Cell(4)->occupiedEffect;
    Managed::OrvanEngine::Object::DestroyImmediate(occupied->GetComponent<Game::ColorFader>());
    Ref<Game::ColorFader> second = occupied->AddComponent<Game::ColorFader>();
    second->set_enabled(false);
    EXPECT_EQ(logger->CountLitCells(), 0);
    second->fadingIn = true;
    EXPECT_EQ(logger->CountLitCells(), 1);

    // Another cell's list gets a lit effect object in place of one the count walked unlit.
    Ref<Game::CellEffectList> effects = Cell(7)->allEffects;
    Ref<Managed::OrvanEngine::GameObject> lit = Make("LitEffect", nullptr, root);
    Ref<Game::ColorFader> litFader = lit->AddComponent<Game::ColorFader>();
    litFader->set_enabled(false);
    litFader->fadingIn = true;
    effects->set_Item(0, lit);
    EXPECT_EQ(logger->CountLitCells(), 2);
}

}  // namespace
}  // namespace GameTests
