/*
 * Scripts that stand in for the board, its pieces, the map's markers and the text receiver, so
 * that tests can drive the level flow without the real ones. Boards, pieces and the text probe
 * write a line into the shared journal when called, so one list shows the calls of different
 * objects in order. Markers keep what they are told in fields instead, and link themselves into a
 * chain that path marks travel along. The two recorded platform settings go into lists of their
 * own. The class blocks near the end describe the scripts to the runtime, and the fill function
 * adds them to the image.
 */
#include "Tests/Game/FlowTestScripts.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {

ZORBEL_IMAGE_DECL(GameTestImage)

namespace {

void WriteFlow(const std::string& line)
{
    Journal().push_back(line);
}

std::string FlowNumbers(float a, float b, float c)
{
    // "%g" drops trailing zeros, so 3.0, 0.5 and 0 give "3 0.5 0", the form tests must expect. A
    // number takes at most about a dozen characters this way, so three and their blanks fit in 96.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%g %g %g", a, b, c);
    return buffer;
}

void RecordSleepTimeout(int32_t value)
{
    SleepTimeouts().push_back(value);
}

void RecordVSyncCount(int32_t value)
{
    VSyncCounts().push_back(value);
}

}  // namespace

std::vector<int32_t>& VSyncCounts()
{
    // Made at the first call and kept for the whole process. Nothing here empties it, so values
    // from an earlier test are still there unless the test clears the list first.
    static std::vector<int32_t> values;
    return values;
}

std::vector<int32_t>& SleepTimeouts()
{
    static std::vector<int32_t> values;
    return values;
}

void RegisterFlowTestInternalCalls()
{
    // The text is the managed name of the setter, and the call is found by it, so it must match
    // the class and method exactly.
    RegisterInternalCall("OrvanEngine.Screen::set_sleepTimeout", &RecordSleepTimeout);
    RegisterInternalCall("OrvanEngine.QualitySettings::set_vSyncCount", &RecordVSyncCount);
}

void FakePiece::ApplyTimes(float cellIndex, float delay, float length)
{
    WriteFlow("times " + FlowNumbers(cellIndex, delay, length));
}

void FakePiece::DestroySelf() { WriteFlow("piece destroyed"); }

Ref<Game::IBoardPiece> FakeBoard::PlaceAt(float cellIndex, float kind)
{
    // A placement has only two numbers; the third is a filler for the shared formatter. Cell 5
    // with kind 2 is written as "place 5 2 0".
    WriteFlow("place " + FlowNumbers(cellIndex, kind, 0.0f));
    Ref<FakePiece> piece = zorbel::New<FakePiece>();
    // The cast cuts the fraction off, so 2.9 becomes kind 2. The new piece is returned but not
    // entered in pieces, so PieceOn will not find it.
    piece->kind = static_cast<int32_t>(kind);
    return Ref<Game::IBoardPiece>(piece.Get());
}

Ref<Game::IBoardPiece> FakeBoard::PieceOn(int32_t cellIndex)
{
    // An unset array, a negative cell and a cell past the end all answer null, the same as an
    // empty cell, so callers cannot tell these cases apart.
    if (zorbel::IsNull(pieces) || cellIndex < 0 || cellIndex >= pieces->get_Length()) return nullptr;
    Ref<FakePiece> piece = pieces[cellIndex];
    return zorbel::IsNull(piece) ? Ref<Game::IBoardPiece>() : Ref<Game::IBoardPiece>(piece.Get());
}

Ref<Managed::System::Array<int32_t>> FakeBoard::ParseCellList(Ref<String> text)
{
    // The text is only recorded, never parsed. The answer is whatever the test put in parsedCells,
    // so the test must keep the two in step itself; when unset, the answer is an empty array, not
    // null.
    WriteFlow("parse " + (zorbel::IsNull(text) ? std::string("null") : text->ToUtf8()));
    return zorbel::IsNull(parsedCells) ? Managed::System::Array<int32_t>::New(0) : parsedCells;
}

// Only the line is written and the object stays alive. Its name is included so that a test with
// several placed pieces can tell which one was asked.
void PieceBehaviourProbe::DestroySelf() { WriteFlow("destroyed " + get_name()->ToUtf8()); }

void PieceBehaviourProbe::DisableTap() { WriteFlow("tap off " + get_name()->ToUtf8()); }

void FakeMarker::SetUpMarker(Ref<Game::ILevelMarker> before, Ref<Game::LevelEntry> levelEntry)
{
    // With no marker before it, or one of another class, the cast gives null and this marker
    // starts a chain. Otherwise the link is made both ways: backwards in preceding, forwards in
    // the other marker's list. A second call with the same marker would add this one to that list
    // twice.
    preceding = Ref<FakeMarker>(dynamic_cast<FakeMarker*>(before.Get()));
    if (!zorbel::IsNull(preceding)) preceding->FollowingMarkers()->Add(Ref<Game::ILevelMarker>(this));
    entry = levelEntry;
}

// Within one unit of its position.
bool FakeMarker::MarkerContains(Managed::OrvanEngine::Vector3 point)
{
    // The area is a square that includes its edges, and z is ignored: a point 1 off on both x and
    // y is still inside.
    const Managed::OrvanEngine::Vector3 at = get_transform()->get_position();
    return std::fabs(point.x - at.x) <= 1.0f && std::fabs(point.y - at.y) <= 1.0f;
}

void FakeMarker::ClearPathMark()
{
    // Clears backwards, from this marker to the start of its chain. Markers that follow it keep
    // their marks, so clearing a whole chain has to begin at its last marker.
    for (FakeMarker* marker = this; marker != nullptr; marker = marker->preceding.Get())
        marker->pathMark = false;
}

void FakeMarker::SetPathMark()
{
    // Marks forwards, through every branch that follows. In a chain of four, a call on the second
    // marks the second, third and fourth. The recursion has no check for markers already visited,
    // so the links must not form a ring.
    pathMark = true;
    Ref<Managed::System::Collections::Generic::List<Ref<Game::ILevelMarker>>> after = FollowingMarkers();
    for (int32_t i = 0; i < after->get_Count(); ++i) after->get_Item(i)->SetPathMark();
}

Ref<Managed::System::Collections::Generic::List<Ref<Game::ILevelMarker>>> FakeMarker::FollowingMarkers()
{
    // Made at the first request, so callers get a list even for the last marker, where SetPathMark
    // then finds a count of 0 and stops.
    if (zorbel::IsNull(following))
        following = zorbel::New<Managed::System::Collections::Generic::List<Ref<Game::ILevelMarker>>>();
    return following;
}

Managed::OrvanEngine::Vector3 FakeMarker::MapPosition() { return get_transform()->get_position(); }

void LevelTextProbe::OnTextA(Ref<Managed::System::Object> text) { WriteFlow("textA " + text->ToString()->ToUtf8()); }

void LevelTextProbe::OnTextB(Ref<Managed::System::Object> text) { WriteFlow("textB " + text->ToString()->ToUtf8()); }

ZORBEL_CLASS_BEGIN(FakePiece, "GameTests", "FakePiece", GameTestImage)
    ZORBEL_IMPLEMENTS(Game::IBoardPiece)
    ZORBEL_METHOD(PieceKind, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceStartDelay, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceDuration, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyTimes, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DestroySelf, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DisableTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_FIELD(duration, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FakeBoard, "GameTests", "FakeBoard", GameTestImage)
    ZORBEL_IMPLEMENTS(Game::ILevelBoard)
    ZORBEL_METHOD(PlaceAt, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceOn, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ListFreeCells, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ParseCellList, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_FIELD(pieces, zorbel::kPublic)
    ZORBEL_FIELD(freeCells, zorbel::kPublic)
    ZORBEL_FIELD(parsedCells, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PieceBehaviourProbe, "GameTests", "PieceBehaviourProbe", GameTestImage)
    ZORBEL_IMPLEMENTS(Game::IBoardPiece)
    ZORBEL_METHOD(PieceKind, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceStartDelay, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceDuration, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyTimes, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DestroySelf, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DisableTap, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PieceKindProbe, "GameTests", "PieceKindProbe", GameTestImage)
    ZORBEL_IMPLEMENTS(Game::IBoardPiece)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_METHOD(PieceKind, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceStartDelay, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceDuration, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyTimes, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DestroySelf, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DisableTap, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FakeMarker, "GameTests", "FakeMarker", GameTestImage)
    ZORBEL_IMPLEMENTS(Game::ILevelMarker)
    ZORBEL_FIELD(entry, zorbel::kPublic)
    ZORBEL_FIELD(number, zorbel::kPublic)
    ZORBEL_FIELD(unlocked, zorbel::kPublic)
    ZORBEL_FIELD(selected, zorbel::kPublic)
    ZORBEL_FIELD(visited, zorbel::kPublic)
    ZORBEL_FIELD(preceding, zorbel::kPublic)
    ZORBEL_FIELD(pathMark, zorbel::kPublic)
    ZORBEL_METHOD(SetUpMarker, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetLook, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkerContains, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ClearPathMark, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetPathMark, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkerEntry, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MarkerNumber, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Unlock, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetSelected, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsSelected, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetVisited, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MapPosition, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FollowingMarkers, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelTextProbe, "GameTests", "LevelTextProbe", GameTestImage)
    ZORBEL_METHOD(OnTextA, zorbel::kPublic)
    ZORBEL_METHOD(OnTextB, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillFlowTestScripts(zorbel::ImageBuilder& b)
{
    // A script described above becomes part of the test image through its line here.
    b.Add<FakePiece>();
    b.Add<FakeBoard>();
    b.Add<PieceBehaviourProbe>();
    b.Add<PieceKindProbe>();
    b.Add<FakeMarker>();
    b.Add<LevelTextProbe>();
}

}  // namespace GameTests
