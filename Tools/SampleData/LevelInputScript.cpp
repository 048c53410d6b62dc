#include "Tools/SampleData/LevelInputScript.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/LevelMenuPanels.h"
#include "Tools/SampleData/LevelPhysics2DObjects.h"
#include "Tools/SampleData/LevelSettingsPanel.h"
#include "Tools/SampleData/LevelSettingsScrolling.h"
#include "Tools/SampleData/LevelTapSwitch.h"
#include "Tools/SampleData/LevelUiEvents.h"

namespace orvan::sample
{
namespace
{
// The default device: 375 by 667 points, so the camera's 2 x 12 world units of height span 667 points.
constexpr double kPointsWide = 375.0;
constexpr double kPointsHigh = 667.0;
// The spread zooms the camera in to the pinch zoom's lower bound.
constexpr double kZoomedCameraSize = 8.0;

struct Point
{
    double x, y;
};

// Window points, from the top-left, of a world point the camera at the origin shows at that size.
Point ToPoints(double x, double y, double cameraSize = kLevelCameraSize)
{
    const double pointsPerUnit = kPointsHigh / (2.0 * cameraSize);
    return {kPointsWide / 2.0 + x * pointsPerUnit, kPointsHigh / 2.0 - y * pointsPerUnit};
}

std::string Touch(uint64_t frame, std::initializer_list<std::pair<int, Point>> fingers, const char* phase)
{
    std::string line = "{\"frame\":" + std::to_string(frame) + ",\"type\":\"touch\",\"touches\":[";
    bool first = true;
    for (const auto& [id, p] : fingers)
    {
        char text[128];
        std::snprintf(text, sizeof text, "%s{\"id\":%d,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}", first ? "" : ",", id, phase, p.x, p.y);
        line += text;
        first = false;
    }
    return line + "]}\n";
}

std::string Tilt(uint64_t frame, double ax)
{
    char text[128];
    std::snprintf(text, sizeof text, "{\"frame\":%llu,\"type\":\"accel\",\"x\":%.2f,\"y\":-0.6,\"z\":0.0}\n",
        static_cast<unsigned long long>(frame), ax);
    return text;
}
// The centre of a board cell, in world units.
Point CellCentre(int column, int row)
{
    return {kLevelBoardX + column * 0.89, kLevelBoardY - row * 0.89};
}

// A one-finger tap on a board cell: down on frame, up two frames later.
void TapCell(std::string& script, uint64_t frame, int finger, int column, int row, double cameraSize)
{
    const Point cell = CellCentre(column, row);
    const Point at = ToPoints(cell.x, cell.y, cameraSize);
    script += Touch(frame, {{finger, at}}, "began");
    script += Touch(frame + 2, {{finger, at}}, "ended");
}

// The frame a line is due at; none for a comment or a line due by time.
std::optional<uint64_t> LineFrame(const std::string& line)
{
    static const std::regex frame(R"(^\{"frame":([0-9]+),)");
    std::smatch match;
    if (!std::regex_search(line, match, frame))
        return std::nullopt;
    return std::stoull(match[1].str());
}

// The script's comments first, then its lines by frame (a reader refuses frames that go back; lines of
// the same frame keep their order), then the lines due by time.
std::string InFrameOrder(const std::string& script)
{
    std::string comments, timed;
    std::vector<std::pair<uint64_t, std::string>> framed;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.starts_with("#"))
            comments += line + "\n";
        else if (std::optional<uint64_t> frame = LineFrame(line))
            framed.emplace_back(*frame, line);
        else
            timed += line + "\n";
    }
    std::stable_sort(framed.begin(), framed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [frame, line] : framed)
        comments += line + "\n";
    return comments + timed;
}

// Cell 29 before the zoom, long enough for two of its pulses; cell 41 after it (the first loses its selection);
// then cell 29 again, now holding a piece.
void AddBoardTaps(std::string& script)
{
    script += "# The board: tap two empty cells, each gets a piece, then select the first one again.\n";
    TapCell(script, kLevelFirstCellTapFrame, 5, 2, 3, kLevelCameraSize);
    TapCell(script, kLevelSecondCellTapFrame, 6, 5, 4, kZoomedCameraSize);
    TapCell(script, kLevelThirdCellTapFrame, 7, 2, 3, kZoomedCameraSize);
}
}

std::string LevelCaptureFrameList()
{
    std::string list;
    for (int32_t frame : kLevelCaptureFrames)
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    return list;
}

std::string LevelInputScript()
{
    std::string script = "# The level stage's play: grab and drag the box, spread two fingers, tilt, tap the target.\n";
    // On the box resting on the ground (centre at y 0), below the trigger zone above it.
    const double startX = -3.0, startY = 0.1, endX = -1.0, endY = 3.0;
    script += Touch(kLevelGrabBeginFrame, {{1, ToPoints(startX, startY)}}, "began");
    const uint64_t moves = kLevelGrabEndFrame - kLevelGrabBeginFrame - 1;
    for (uint64_t i = 1; i <= moves; ++i)
    {
        const double t = static_cast<double>(i) / static_cast<double>(moves);
        script += Touch(kLevelGrabBeginFrame + i, {{1, ToPoints(startX + (endX - startX) * t, startY + (endY - startY) * t)}}, "moved");
    }
    script += Touch(kLevelGrabEndFrame, {{1, ToPoints(endX, endY)}}, "ended");

    // Two fingers high above the bodies moving apart by a point a frame: the pinch zoom's delay is long over.
    const uint64_t spread = 70;
    Point left = ToPoints(-2.0, 9.0), right = ToPoints(2.0, 9.0);
    script += Touch(spread, {{2, left}, {3, right}}, "began");
    for (uint64_t i = 1; i <= 8; ++i)
    {
        left.x -= 0.25;
        right.x += 0.25;
        script += Touch(spread + i, {{2, left}, {3, right}}, "moved");
    }
    script += Touch(spread + 9, {{2, left}, {3, right}}, "ended");

    // Tilted right, then left, then level again.
    script += Tilt(90, 0.8);
    script += Tilt(150, -0.8);
    script += Tilt(210, 0.0);

    // A tap on the pulse target, seen through the zoomed-in camera.
    const Point target = ToPoints(kLevelPulseTargetX, kLevelPulseTargetY, kZoomedCameraSize);
    script += Touch(240, {{4, target}}, "began");
    script += Touch(242, {{4, target}}, "ended");
    AddBoardTaps(script);
    script += LevelTapSwitchInputLines();
    script += NextLevelTapLines(kLevelNextLevelTapFrame);
    return InFrameOrder(script + LevelFlowInputLines() + LevelMenuButtonInputLines() + LevelSettingsInputLines() +
                        LevelSettingsScrollingInputLines() + LevelMessagePanelInputLines());
}
}
