#pragma once
// The stages that measure the player against other programs:
//   sprites  a "Main Camera" over a 750 x 1334 view at 16 pixels a unit and "Sprites" holding `count` 16 x 16
//            pixel sprites of the sample sprite material in a grid over the view; with `moving`, the root's
//            script moves every sprite each frame
//   physics  `count` 0.5 m boxes (PileLayout) over a static "Ground", stepped at 1/60 s, the shot (ShotLayout: a
//            bullet ball and its twin at a thin "Wall") above them, and the camera on both; `jobs` steps in jobs
// Both roots carry StageFrameStats, which logs the frame count and median frame time at quit (physics: and how
// many bodies sleep).
#include <string>
#include <vector>

#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/SpriteGridLayout.h"

namespace orvan::sample
{
inline constexpr int kMinStageCount = 1;
inline constexpr int kMaxStageCount = 100000;
inline constexpr int kDefaultStageCount = 1000;

struct StageOptions
{
    int count = kDefaultStageCount;
    bool moving = false;
    // The 2D physics step runs as jobs, with consistency sorting (stage physics).
    bool jobs = false;
    // Stage lighting runs without shadows. Stage effects draws its cells as plain sample sprites, without their effects (what the showcase frame is
    // measured against).
    bool plain = false;
    // Stage level carries its two audio fixtures, which the audio player tests read: two looping tones heard from
    // the camera and a clip-less source playing its filter script's constant.
    bool audioFixtures = false;
    // Stage level turns its cloud services on (analytics in test mode, loopback endpoints) and writes the canned
    // answers of those endpoints beside its data.
    bool services = false;
    // Stage lighting's camera carries the post-processing stack, showing its depth view.
    bool depthView = false;
    // Stage lighting-postfx keeps ambient occlusion, depth of field and frame blending on from the start (--plain:
    // every effect off), instead of its phases.
    bool steady = false;
};

// Reads "--count N" (or "--count=N"), "--moving", "--jobs", "--plain", "--audio-fixtures", "--services", "--depth-view" and "--steady"; false, with the reason in error, for an unknown option, a
// missing or non-numeric count, or a count outside kMinStageCount..kMaxStageCount.
bool ParseStageOptions(const std::vector<std::string>& arguments, StageOptions& options, std::string& error);

// Where stage physics puts its camera (x = 0) and its shot's wall, for `count` boxes.
struct PhysicsStageLayout
{
    float groundWidth;
    float pileHeight;
    float cameraY;
    float cameraSize;
    float wallX;
    float wallY;
};
PhysicsStageLayout MakePhysicsStageLayout(int count);

DataFiles MakeSpritesData(SampleDataSession& session, const StageOptions& options);
DataFiles MakePhysicsData(SampleDataSession& session, const StageOptions& options);
}
