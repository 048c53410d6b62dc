// The game stage's input scripts: only what a player does (taps, drags, tilts), at window points of the default
// 375 by 667 point device.
#include <cstdio>
#include <string>

#include "Tools/SampleData/GameStageBuild.h"
#include "Tools/SampleData/GameStageData.h"
#include "Tools/SampleData/GameStageLevels.h"
#include "Tools/SampleData/GameStageScreens.h"

namespace orvan::sample
{
namespace
{
// A place on the screen in window points, counted from the top left corner with y growing
// downward. The helpers below turn overlay, level, map and board places into this one form, so the
// touch writers need no knowledge of cameras.
struct InputPoint
{
    double x, y;
};

// A point of the overlay: it keeps its place on the screen whatever the camera's size.
InputPoint OverlayPoint(GameButtonPlace at)
{
    // The size is half the camera's height in units, so the window's height shows twice that many.
    // The y term is subtracted below because units grow upward and window points downward; the
    // place (0, 0) lands on the window's centre.
    const double perUnit = kGamePointsHigh / (2.0 * kGameOverlaySize);
    return {kGamePointsWide / 2.0 + at.x * perUnit, kGamePointsHigh / 2.0 - at.y * perUnit};
}

// The centre of a control of the table, which is laid out at the overlay's size.
InputPoint ControlPoint(const char* name)
{
    // An unknown name gives the window's corner (0, 0) and no error. A control renamed in the
    // table but not here therefore yields a script that still runs but taps the corner.
    const GameControl* control = FindGameControl(name);
    return control != nullptr ? OverlayPoint(control->at) : InputPoint{0.0, 0.0};
}

// A point of a level's world (from its centre), seen at a camera size.
InputPoint LevelPoint(double x, double y, double size = kGameLevelViewSize)
{
    // A larger size means fewer points per unit, so the same world point moves toward the centre.
    // After a zoom the caller must pass the new size, or the touch lands away from what it aims
    // at.
    const double perUnit = kGamePointsHigh / (2.0 * size);
    return {kGamePointsWide / 2.0 + x * perUnit, kGamePointsHigh / 2.0 - y * perUnit};
}

// The map marker of level n, the camera looking at the newest open level's marker (open).
InputPoint MarkerPoint(int number, int open)
{
    // Markers stand in one row at equal spacing, so only x depends on the level. With the map
    // looking at 8, marker 6 is two spacings left of the centre. After the map has been dragged,
    // open is whichever marker is now at the centre, not the newest open one.
    const double perUnit = kGamePointsHigh / (2.0 * kGameMapViewSize);
    return {kGamePointsWide / 2.0 + (number - open) * kGameMapSpacing * perUnit, kGamePointsHigh / 2.0};
}

// Writes one touch event as one line of JSON. The newline is part of the text, so scripts are
// built by plain joining. The caller must join events in frame order, since nothing sorts them
// afterwards.
std::string TouchWithID(uint64_t frame, InputPoint p, const char* phase, int id)
{
    char text[160];
    // The cast is there because the type behind uint64_t differs between platforms while %llu does
    // not. A text longer than the buffer would be cut and lose its closing brackets and newline,
    // so a longer format needs a larger buffer.
    std::snprintf(text, sizeof text, "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":%d,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
        static_cast<unsigned long long>(frame), id, phase, p.x, p.y);
    return text;
}

// Single touches use finger 1, while the pairs use 2 and 3, so a pair is not read as a
// continuation of an earlier tap.
std::string InputTouch(uint64_t frame, InputPoint p, const char* phase) { return TouchWithID(frame, p, phase, 1); }

// Two fingers, a and b, in one frame, each in its own phase.
std::string TwoTouches(uint64_t frame, InputPoint a, const char* phaseA, InputPoint b, const char* phaseB)
{
    // Both fingers go into one touches array of a single event, which is what puts them in the
    // same frame. Each has its own phase, so one can lift while the other stays down.
    char text[240];
    std::snprintf(text, sizeof text,
        "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":2,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f},"
        "{\"id\":3,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
        static_cast<unsigned long long>(frame), phaseA, a.x, a.y, phaseB, b.x, b.y);
    return text;
}

// The common case, in which both fingers land, move or lift together.
std::string TwoTouches(uint64_t frame, InputPoint a, InputPoint b, const char* phase) { return TwoTouches(frame, a, phase, b, phase); }

// Two fingers either side of the screen's centre, above the ball, closing in: the camera zooms out.
std::string PinchClose(uint64_t frame)
{
    // The fingers start 160 points apart. Six steps of half a point each bring them to 154 apart,
    // so the gap closes by 6 points in all.
    InputPoint a{kGamePointsWide / 2.0 - 80.0, kGamePointsHigh / 2.0 - 120.0}, b{kGamePointsWide / 2.0 + 80.0, kGamePointsHigh / 2.0 - 120.0};
    // The fingers land on frame, move on the next six frames and lift on the seventh, where the
    // last move left them. Whatever follows has to start after frame + 7.
    std::string lines = TwoTouches(frame, a, b, "began");
    for (int i = 1; i <= kGamePinchFrames; ++i)
    {
        a.x += kGamePinchStep;
        b.x -= kGamePinchStep;
        lines += TwoTouches(frame + i, a, b, "moved");
    }
    return lines + TwoTouches(frame + kGamePinchFrames + 1, a, b, "ended");
}

// Down on frame, up two frames later.
std::string Tap(uint64_t frame, InputPoint p)
{
    // Finger 1 is down until frame + 2, so the next event of that finger must come later than
    // that. The callers leave at least four frames.
    return InputTouch(frame, p, "began") + InputTouch(frame + 2, p, "ended");
}

// Down at the first point, along straight lines through the others, frames for each, held at the last for hold
// frames, then up.
std::string Drag(uint64_t frame, std::initializer_list<InputPoint> points, int frames, int hold)
{
    // The list needs at least one point, because the first is read without a check. The up comes
    // legs × frames + hold + 1 frames after the down: two legs of 25 with a hold of 5 end on frame
    // + 56.
    const InputPoint* at = points.begin();
    std::string lines = InputTouch(frame, *at, "began");
    // The step sets at to the point just reached before to moves on, so each leg starts where the
    // last one ended, and after the loop at is the final point, used by the hold and the lift.
    for (const InputPoint* to = at + 1; to != points.end(); at = to++)
        for (int i = 1; i <= frames; ++i)
        {
            // Counting i from 1 to frames makes t end at exactly 1, so each leg's last move lies
            // on its point, with no repeat of the leg's start.
            const double t = static_cast<double>(i) / frames;
            lines += InputTouch(++frame, {at->x + (to->x - at->x) * t, at->y + (to->y - at->y) * t}, "moved");
        }
    // The finger rests on the last point, so the drag does not end in motion. With a hold of 0 the
    // lift comes on the frame right after the last move.
    for (int i = 1; i <= hold; ++i)
        lines += InputTouch(++frame, *at, "stationary");
    return lines + InputTouch(frame + 1, *at, "ended");
}

// A cell of a board level's board (row × 9 + column).
InputPoint CellPoint(int cell)
{
    // Cell 0 is the board's origin, and rows run downward, hence the minus for y. Cell 38 is row
    // 4, column 2, and cell 10 is row 1, column 1. The number is not checked against the board.
    return LevelPoint(kGameBoardX + kGameBoardSpacing * (cell % 9), kGameBoardY - kGameBoardSpacing * (cell / 9));
}

// Only the sideways part varies; the other two axes are fixed. The whole game's script writes one
// such line for each change of tilt, not one for every frame.
std::string InputTilt(uint64_t frame, double ax)
{
    char text[128];
    std::snprintf(text, sizeof text, "{\"frame\":%llu,\"type\":\"accel\",\"x\":%.2f,\"y\":-0.6,\"z\":0.0}\n",
        static_cast<unsigned long long>(frame), ax);
    return text;
}

// A line starting with # stands among the event lines as a note for the reader of the script. The
// text must hold no line break, or its second line would lack the mark.
std::string Comment(const char* text) { return std::string("# ") + text + "\n"; }

// The first run's opening: the intro's OK, the title's Play.
std::string Opening()
{
    // Both taps have fixed frames, so a script that starts with this must place its own first
    // event after the Play tap. Scripts for a home where the intro no longer shows tap Play
    // themselves instead.
    return Comment("The intro's OK, then the title's Play.") + Tap(kGameIntroTapFrame, OverlayPoint(kGameIntroOk)) +
           Tap(kGamePlayTapFrame, OverlayPoint(kGameTitlePlay));
}

// A drag along the markers' row by two markers' spacing, to the right (the map follows the finger toward the first
// marker) or to the left; the finger goes down and lifts over the same marker (no tap on it).
std::string MapDrag(uint64_t frame, bool right)
{
    // The distance in points: two spacings in units, times the points per unit at the map's camera
    // size.
    const double twoMarkers = 2.0 * kGameMapSpacing * kGamePointsHigh / (2.0 * kGameMapViewSize);
    const double step = right ? twoMarkers : -twoMarkers;
    // The drag is centred on the window: it starts one spacing to one side and ends one spacing to
    // the other. Dragged right while looking at 8, the map ends up looking at 6, so callers then
    // pass 6 to MarkerPoint. The up comes 26 frames after the down.
    const InputPoint from{kGamePointsWide / 2.0 - step / 2.0, kGamePointsHigh / 2.0};
    return Drag(frame, {from, {from.x + step, from.y}}, 25, 0);
}

std::string DragOntoLedge(uint64_t frame)
{
    // The start is the ball's place in the layout, so the ball must still be there, or be back
    // there after a Retry. The middle point lies 3 units left of the goal and 1.5 above it, and
    // the last one 0.3 above it. From down to up it takes 56 frames.
    const GameLevelLayout& layout = kGameLevelLayouts[0];
    return Comment("Level 1: the ball dragged up onto the ledge's goal.") +
           Drag(frame,
               {LevelPoint(layout.ballX, layout.ballY), LevelPoint(layout.goalX - 3.0, layout.goalY + 1.5),
                   LevelPoint(layout.goalX, layout.goalY + 0.3)},
               25, 5);
}
}

std::string GameInputScript()
{
    std::string script = Opening();
    script += Comment("The map's first marker.") + Tap(kGameFirstMarkerFrame, MarkerPoint(1, 1));
    const GameLevelLayout& first = kGameLevelLayouts[0];
    // The tap is up again eight frames before the drag starts, and it must leave the ball where it
    // was, since the drag begins at the same point.
    script += Comment("A tap on the ball, which takes none.") + Tap(kGameLevelOneDragFrame - 10, LevelPoint(first.ballX, first.ballY));
    script += DragOntoLedge(kGameLevelOneDragFrame);
    script += Comment("The win's Next.") + Tap(kGameSteps.nextToTwo, OverlayPoint(kGamePanelLeft));
    script += Comment("Level 2: tilted right the ball rolls off the upper path; then tilted left into the goal.") +
              InputTilt(kGameSteps.tiltRight, 0.8) + InputTilt(kGameSteps.tiltLeft, -0.8);
    script += Comment("A pause on the way down, and Resume.") + Tap(kGameSteps.pause, ControlPoint("HudPauseButton")) +
              Tap(kGameSteps.pause + 12, ControlPoint("ResumeButton"));
    // The tilt is set level two frames before Next, so level 3 does not begin with the left tilt
    // of level 2.
    script += Comment("The win's Next.") + InputTilt(kGameSteps.nextToThree - 2, 0.0) + Tap(kGameSteps.nextToThree, OverlayPoint(kGamePanelLeft));
    script += Comment("Level 3: the field on throws the ball onto the shelf.") + Tap(kGameSteps.fieldOn, ControlPoint("FieldButton"));
    script += Comment("The win's Next.") + Tap(kGameSteps.nextToFour, OverlayPoint(kGamePanelLeft));
    // The camera's size after the pinch, needed to aim the drag: two fingers × half a point × 6
    // frames is 6 points, or 12 pixels, which the pinch speed turns into units added to the start
    // size. Changing the pinch's step or frames moves this along with it.
    const GameLevelLayout& wide = kGameLevelLayouts[3];
    // Both fingers close in, and the screen has two pixels a point: the zoom reads pixels.
    const double zoomed = kGameWideStartSize + 2.0 * 2.0 * kGamePinchStep * kGamePinchFrames * kGameWidePinchSpeed;
    // The pinch lifts on its seventh frame, and the drag must start after that. All three drag
    // points use the zoomed size, since at the start size they would miss both ball and goal.
    script += Comment("Level 4: a pinch zooms out; the ball dragged up to the goal now in view.") + PinchClose(kGameSteps.pinch) +
              Drag(kGameSteps.dragFour,
                  {LevelPoint(wide.ballX, wide.ballY, zoomed), LevelPoint(wide.goalX - 3.0, wide.goalY + 1.5, zoomed),
                      LevelPoint(wide.goalX, wide.goalY + 0.3, zoomed)},
                  25, 5);
    script += Comment("The win's Next.") + Tap(kGameSteps.nextToFive, OverlayPoint(kGamePanelLeft));
    script += Comment("Level 5: the numbered targets tapped 1, 2, 3.");
    // The taps are 15 frames apart, at firstTap, + 15 and + 30, and the control's name is made
    // from the number.
    for (int number = 1; number <= 3; ++number)
        script += Tap(kGameSteps.firstTap + 15 * (number - 1), ControlPoint(("TapTarget" + std::to_string(number)).c_str()));
    script += Comment("The win's Next.") + Tap(kGameSteps.nextToSix, OverlayPoint(kGamePanelLeft));
    script += Comment("Level 6: cell 10, where the rings' row and column meet: its four-way wave lights both.") +
              Tap(kGameSteps.crossTap, CellPoint(10));
    script += Comment("The win's Next.") + Tap(kGameSteps.nextToSeven, OverlayPoint(kGamePanelLeft));
    // Cell 38 is row 4, column 2. The cell is tapped first and the piece second: the piece button
    // acts on the cell chosen just before, so swapping the two would leave it without its cell.
    script += Comment("Level 7: cell 38, left of the rings on their row, then Right: the wave runs right along the row.") +
              Tap(kGameSteps.rowTap, CellPoint(38)) + Tap(kGameSteps.rightPiece, ControlPoint("PieceRight"));
    script += Comment("The win's Next.") + Tap(kGameSteps.nextToEight, OverlayPoint(kGamePanelLeft));
    // Cell 20 is row 2, column 2, and cell 69 is row 7, column 6, so these waves run down column 2
    // and up column 6. Cell 35 is row 3, column 8; its wave to the left crosses cell 29, right
    // below the piece on cell 20, which is why that piece has to be placed first.
    script += Comment("Level 8: cell 20 (the green ring) above the orange ring and Down, then cell 69 below the violet ring and Up,") +
              Tap(kGameSteps.downTap, CellPoint(20)) + Tap(kGameSteps.downPiece, ControlPoint("PieceDown")) +
              Tap(kGameSteps.upTap, CellPoint(69)) + Tap(kGameSteps.upPiece, ControlPoint("PieceUp")) +
              Comment("then cell 35 at the end of row 3 and Left: the wave to the left runs past the piece on cell 20.") +
              Tap(kGameSteps.besideTap, CellPoint(35)) + Tap(kGameSteps.leftPiece, ControlPoint("PieceLeft"));
    script += Comment("The last win's Map.") + Tap(kGameSteps.lastMap, OverlayPoint(kGamePanelRight));
    return script;
}

std::string GameSettingsFirstScript()
{
    // The taps after OK have plain frame numbers 15 apart. The last is up on frame 87, well before
    // the run's end at 160.
    return Comment("The intro's OK, the title's Settings, Music on, Speed to 2x, Done.") +
           Tap(kGameIntroTapFrame, OverlayPoint(kGameIntroOk)) + Tap(40, OverlayPoint(kGameTitleSettings)) +
           Tap(55, OverlayPoint(kGameSettingsMusic)) + Tap(70, OverlayPoint(kGameSettingsSpeed)) +
           Tap(85, OverlayPoint(kGameSettingsDone));
}

std::string GameSettingsNextScript()
{
    // It starts on the title, with no intro to close, so it must run on a home that has already
    // had its first run. Play comes only after Done, because the settings cover the title until
    // then.
    return Comment("The title's Settings, Sound off, Done, Play, the first marker.") + Tap(20, OverlayPoint(kGameTitleSettings)) +
           Tap(35, OverlayPoint(kGameSettingsSound)) + Tap(50, OverlayPoint(kGameSettingsDone)) +
           Tap(65, OverlayPoint(kGameTitlePlay)) + Tap(90, MarkerPoint(1, 1));
}

std::string GameBoardRetryScript()
{
    // Cell 40 is row 4, column 4, and cell 10 is row 1, column 1, so they share no line. The tap
    // on cell 10 during the pause uses the winning cell on purpose: had it been taken, the level
    // would be won before the wrong move. Retry waits 60 frames after that move, for the loss to
    // show.
    return Comment("The title's Play, level 6's marker (every level open, the map looking at level 8).") +
           Tap(kGameBoardRetrySteps.play, OverlayPoint(kGameTitlePlay)) + Tap(kGameBoardRetrySteps.marker, MarkerPoint(6, 8)) +
           Comment("A pause, a tap on cell 10 while paused (it takes none), Resume.") +
           Tap(kGameBoardRetrySteps.pause, ControlPoint("HudPauseButton")) + Tap(kGameBoardRetrySteps.pause + 10, CellPoint(10)) +
           Tap(kGameBoardRetrySteps.pause + 20, ControlPoint("ResumeButton")) +
           Comment("Level 6: cell 40, on neither ring's row nor column: its one move lights no ring.") +
           Tap(kGameBoardRetrySteps.wrongCell, CellPoint(40)) +
           Comment("The loss's Retry, then cell 10.") + Tap(kGameBoardRetrySteps.retry, OverlayPoint(kGamePanelLeft)) +
           Tap(kGameBoardRetrySteps.rightCell, CellPoint(10));
}

std::string GameBesideScript()
{
    // Cell 29 is cell 20 + 9, the next row in the same column, so its upward wave meets the piece
    // at once. Left is tapped with no new cell between, so it goes to cell 29, the last one
    // chosen.
    const GameBesideSteps& at = kGameBesideSteps;
    return Comment("The title's Play, level 8's marker (every level open, the map looking at it).") +
           Tap(at.play, OverlayPoint(kGameTitlePlay)) + Tap(at.marker, MarkerPoint(8, 8)) +
           Comment("Cell 20 and Down, then cell 29 below it: its four-way wave runs up through the piece.") +
           Tap(at.ringCell, CellPoint(20)) + Tap(at.downPiece, ControlPoint("PieceDown")) + Tap(at.belowCell, CellPoint(29)) +
           Comment("Left on cell 29: the wave to the left touches the piece above its first step.") +
           Tap(at.leftPiece, ControlPoint("PieceLeft"));
}

std::string GameSpentMovesScript()
{
    // The late tap comes 15 frames after the wrong one and must stay within the first wave's run.
    // Moved much later, it would meet the loss panel instead of a board still in play.
    const GameSpentMovesSteps& at = kGameSpentMovesSteps;
    return Comment("The title's Play, level 6's marker (every level open, the map looking at level 8).") +
           Tap(at.play, OverlayPoint(kGameTitlePlay)) + Tap(at.marker, MarkerPoint(6, 8)) +
           Comment("Cell 40, on neither ring's line: the one move spent. Then cell 10, whose wave would light both.") +
           Tap(at.wrongCell, CellPoint(40)) + Tap(at.lateCell, CellPoint(10));
}

std::string GameMarkerThenSettingsScript()
{
    // Settings is pressed 6 frames after the marker, which leaves 4 after the marker's up. The gap
    // has to stay longer than a tap and shorter than the wait before the level starts.
    const GameMarkerThenSettingsSteps& at = kGameMarkerThenSettingsSteps;
    return Opening() + Comment("The first marker, then the map's Settings before its level starts; the HUD's Map.") +
           Tap(kGameFirstMarkerFrame, MarkerPoint(1, 1)) + Tap(at.settings, OverlayPoint(kGameMapSettings)) +
           Tap(at.hudMap, ControlPoint("HudMapButton"));
}

std::string GameDragsOntoButtonsScript()
{
    // Each drag lifts 24 frames after it starts: 100 to 124, 140 to 164 and 190 to 214, each
    // before the next event. The taps at 175 and 225 use the very points where the drags ended, so
    // the only difference between them is where the finger went down.
    const GameDragsOntoButtonsSteps& at = kGameDragsOntoButtonsSteps;
    const GameLevelLayout& layout = kGameLevelLayouts[0];
    return Opening() + Comment("The map's first marker.") + Tap(kGameFirstMarkerFrame, MarkerPoint(1, 1)) +
           Comment("Level 1's ball dragged down onto the HUD's Map, let go there.") +
           Drag(at.ballDrag, {LevelPoint(layout.ballX, layout.ballY), ControlPoint("HudMapButton")}, 20, 3) +
           Comment("A drag from an empty spot onto Pause, then a tap on it.") +
           Drag(at.pauseDrag, {OverlayPoint({3.0f, 0.0f}), ControlPoint("HudPauseButton")}, 20, 3) +
           Tap(at.pause, ControlPoint("HudPauseButton")) +
           Comment("A drag from the pause panel's text onto Resume, then a tap on it.") +
           Drag(at.resumeDrag, {OverlayPoint({0.0f, kGamePanelY + 1.3f}), ControlPoint("ResumeButton")}, 20, 3) +
           Tap(at.resume, ControlPoint("ResumeButton"));
}

std::string GameBoardDragScript()
{
    // The path from row 0, column 0 to row 4, column 4 is the diagonal, so the finger passes right
    // over the winning cell 10 a quarter of the way along. The level has one move, so the later
    // tap on cell 10 can win only if the drag spent none.
    const GameBoardDragSteps& at = kGameBoardDragSteps;
    return Comment("The title's Play, level 6's marker (every level open, the map looking at level 8).") +
           Tap(at.play, OverlayPoint(kGameTitlePlay)) + Tap(at.marker, MarkerPoint(6, 8)) +
           Comment("A drag across the board from cell 0, lifted over cell 40; then a tap on cell 10.") +
           Drag(at.drag, {CellPoint(0), CellPoint(40)}, 20, 3) + Tap(at.cell, CellPoint(10));
}

std::string GameIntroDragScript()
{
    // The drag lifts on frame 44 and the tap comes at 60, so the tap finds the panel still open if
    // the drag closed nothing.
    const GameIntroDragSteps& at = kGameIntroDragSteps;
    return Comment("A drag from the intro's text down onto its OK, let go there; then two taps at the OK's place.") +
           Drag(at.drag, {OverlayPoint({0.0f, 1.5f}), OverlayPoint(kGameIntroOk)}, 20, 3) + Tap(at.tap, OverlayPoint(kGameIntroOk)) +
           Tap(at.play, OverlayPoint(kGameIntroOk));
}

std::string GameLockedMarkerScript()
{
    // On a first run the map looks at marker 1: the locked marker is one spacing right of the
    // centre and the open one at the centre. The second tap relies on the first leaving the map
    // where it was.
    const GameLockedMarkerSteps& at = kGameLockedMarkerSteps;
    return Opening() + Comment("The locked second marker, then the open first one.") + Tap(at.locked, MarkerPoint(2, 1)) +
           Tap(at.open, MarkerPoint(1, 1));
}

std::string GameMapAlongScript()
{
    const GameMapAlongSteps& at = kGameMapAlongSteps;
    std::string script = Opening() + Comment("Three drags of the map to the left, toward the last marker.");
    // The drags start at 60, 100 and 140 and lift 26 frames later, which leaves still frames
    // between them and after 166. Each moves two markers on, so the map goes from marker 1 to 3, 5
    // and 7.
    for (uint64_t drag = 0; drag < 3; ++drag)
        script += MapDrag(at.firstDrag + drag * at.dragEvery, false);
    return script;
}

std::string GameTapOrderAgainScript()
{
    const GameTapOrderAgainSteps& at = kGameTapOrderAgainSteps;
    // The temporary name lives until ControlPoint returns, and the result holds only numbers, so
    // nothing points into the freed text.
    const auto target = [](int number) { return ControlPoint(("TapTarget" + std::to_string(number)).c_str()); };
    // The taps fall on 120, 126, 135, 150 and 156, in frame order. The repeat's gap of 6 must stay
    // above a tap's two frames and below the 15 between targets, or the events would overlap or
    // change order.
    return Comment("The title's Play; the map, looking at level 8, dragged right by two markers: level 5's marker.") +
           Tap(at.play, OverlayPoint(kGameTitlePlay)) + MapDrag(at.drag, true) + Tap(at.marker, MarkerPoint(5, 6)) +
           Comment("Target 1 twice, 2, then 3 twice: the second tap on 3 once the lid is open.") + Tap(at.first, target(1)) +
           Tap(at.first + at.again, target(1)) + Tap(at.first + 15, target(2)) + Tap(at.first + 30, target(3)) +
           Tap(at.first + 30 + at.again, target(3));
}

std::string GameBoardPinchScript()
{
    const GameBoardPinchSteps& at = kGameBoardPinchSteps;
    // Two fingers on the board's fourth row, from cells 28 and 34 in to cells 29 and 33.
    const InputPoint a = CellPoint(28), b = CellPoint(34), aIn = CellPoint(29), bIn = CellPoint(33);
    // Writes the six frames after the given one, which must already hold the landing of both
    // fingers. The last step puts them exactly on cells 29 and 33, where the callers then lift
    // them.
    const auto closing = [&](uint64_t frame) {
        std::string lines;
        for (int i = 1; i <= 6; ++i)
            lines += TwoTouches(frame + i, {a.x + (aIn.x - a.x) * i / 6.0, a.y}, {b.x + (bIn.x - b.x) * i / 6.0, b.y}, "moved");
        return lines;
    };
    std::string script = Comment("The title's Play, level 6's marker (every level open, the map looking at level 8).") +
                         Tap(at.play, OverlayPoint(kGameTitlePlay)) + Tap(at.marker, MarkerPoint(6, 8));
    script += Comment("Two fingers down on the board in one frame, closing, lifted together.") + TwoTouches(at.together, a, b, "began") +
              closing(at.together) + TwoTouches(at.together + 7, aIn, bIn, "ended");
    // Finger 2 lands on 100 and finger 3 on 101, they close on 102 to 107, and finger 2 lifts on
    // 108. Finger 3 then rests alone on 109 and lifts on 110. A finger that is down is listed in
    // each frame, as stationary when it does not move.
    script += Comment("Two fingers down a frame apart, closing; the first lifts, then the second, still, over cell 33.") +
              TouchWithID(at.apart, a, "began", 2) + TwoTouches(at.apart + 1, a, "stationary", b, "began") + closing(at.apart + 1) +
              TwoTouches(at.apart + 8, aIn, "ended", bIn, "stationary") + TouchWithID(at.apart + 9, bIn, "stationary", 3) +
              TouchWithID(at.apart + 10, bIn, "ended", 3);
    // Cell 40 lights no ring, so a wave fired there would spend the level's one move. The win on
    // cell 10 therefore shows that none of the three pairs before it spent one.
    script += Comment("Two fingers down in one frame, the first on the HUD's Pause; then a tap on cell 10.") +
              TwoTouches(at.onPause, ControlPoint("HudPauseButton"), CellPoint(40), "began") +
              TwoTouches(at.onPause + 2, ControlPoint("HudPauseButton"), CellPoint(40), "ended") + Tap(at.cell, CellPoint(10));
    return script;
}

std::string GamePausedPlayScript()
{
    const GamePausedPlaySteps& at = kGamePausedPlaySteps;
    // Used twice with the same taps, once during the pause and once after Resume, so only the
    // pause differs. The last finger is up 32 frames after the start.
    const auto threeTaps = [](uint64_t frame) {
        std::string taps;
        for (int number = 1; number <= 3; ++number)
            taps += Tap(frame + 15 * (number - 1), ControlPoint(("TapTarget" + std::to_string(number)).c_str()));
        return taps;
    };
    // The first drag takes the map from 8 to 6, so marker 5 is one spacing left of the centre.
    // After the win the map looks at 8 again, and two drags bring marker 4 to the centre. The
    // second of them starts on 350, four frames after the first lifts on 346.
    return Comment("The title's Play; the map, looking at level 8, dragged right by two markers: level 5's marker.") +
           Tap(at.play, OverlayPoint(kGameTitlePlay)) + MapDrag(at.firstDrag, true) + Tap(at.fifthMarker, MarkerPoint(5, 6)) +
           Comment("A pause, the targets tapped 1, 2, 3 while paused, Resume, and 1, 2, 3 again.") +
           Tap(at.pauseFive, ControlPoint("HudPauseButton")) + threeTaps(at.pausedTaps) + Tap(at.resumeFive, ControlPoint("ResumeButton")) +
           threeTaps(at.taps) +
           Comment("The win's Map, the map dragged right by four markers: level 4's marker.") + Tap(at.winMap, OverlayPoint(kGamePanelRight)) +
           MapDrag(at.secondDrag, true) + MapDrag(at.thirdDrag, true) + Tap(at.fourthMarker, MarkerPoint(4, 4)) +
           Comment("A pause, a pinch while paused, Resume.") + Tap(at.pauseFour, ControlPoint("HudPauseButton")) + PinchClose(at.pinch) +
           Tap(at.resumeFour, ControlPoint("ResumeButton"));
}

std::string GameRetryInputScript()
{
    std::string script = Opening();
    script += Comment("The map's first marker.") + Tap(kGameFirstMarkerFrame, MarkerPoint(1, 1));
    const GameLevelLayout& layout = kGameLevelLayouts[0];
    // A single leg of 20 frames, held for 5, ends at a fixed point of the level left of the floor,
    // where the lift lets the ball fall.
    script += Comment("Level 1: the ball dragged off the floor's left end and dropped.") +
              Drag(kGameLevelOneDragFrame, {LevelPoint(layout.ballX, layout.ballY), LevelPoint(-5.8, -3.0)}, 20, 5);
    script += Comment("The loss's Retry, then the level won.") + Tap(kGameRetrySteps.retry, OverlayPoint(kGamePanelLeft));
    // The same drag as in the whole game's script, only later. It works because Retry puts the
    // ball back at the layout's start. It lifts on frame 266, which leaves 34 frames for the win
    // before the run ends at 300.
    script += DragOntoLedge(kGameRetrySteps.drag);
    return script;
}
}
