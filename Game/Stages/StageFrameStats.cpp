/*
 * Times the frames of a stage with a steady clock, optionally moves the children to give the
 * frames work, and logs one summary line at quit. Update collects a sample per frame and passes
 * the frame count on to MoveChildren as its animation phase. OnApplicationQuit must build the
 * summary before it releases the samples, since the median is computed from them.
 */
#include "Game/Stages/StageFrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;

// Takes the vector by value because the selection reorders it. For {4, 1, 3, 2} the middle index
// is 2, upper is 3, lower is 2 and the result is 2.5.
double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) return upper;
    // nth_element leaves nothing greater than upper in front of it, so the largest value there is
    // the other middle one, without a full sort.
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) * 0.5;
}

void StageFrameStats::Update() {
    // Real time, not the player's clock: headless runs step a virtual clock at the display's pace.
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    // The first frame has no earlier time to subtract, so N frames give N - 1 samples.
    if (frames > 0) frameSeconds.push_back(static_cast<double>(now - lastFrameNanos) * 1e-9);
    lastFrameNanos = now;
    ++frames;
    if (moving) MoveChildren();
}

void StageFrameStats::MoveChildren() {
    Ref<Transform> root = get_transform();
    const int32_t count = root->get_childCount();
    // Fills the list on the first call, and again from the children's current positions when their
    // number changes, so the indexing below stays in range.
    if (startPositions.size() != static_cast<size_t>(count)) {
        startPositions.clear();
        for (int32_t i = 0; i < count; ++i) startPositions.push_back(root->GetChild(i)->get_localPosition());
    }
    // Each child a quarter turn further round per frame, its phase set by its index so neighbours differ.
    const float turn = static_cast<float>(frames) * 0.25f;
    // Angles are in radians: child 2 at frame 4 has 1.0 + 2 = 3.0, and a full circle takes about
    // 25 frames. Offsets are added to the stored start, not the current position, so they never
    // build up.
    for (int32_t i = 0; i < count; ++i) {
        const Vector3 start = startPositions[static_cast<size_t>(i)];
        const float angle = turn + static_cast<float>(i);
        root->GetChild(i)->set_localPosition(
            Vector3{start.x + MoveRadius * std::cos(angle), start.y + MoveRadius * std::sin(angle), start.z});
    }
}

std::string StageFrameStats::SummaryText() {
    char text[200];
    std::snprintf(text, sizeof text, "%s%s: %d frames, median frame %.3f ms", Prefix,
        stage ? stage->ToUtf8().c_str() : "", frames, MedianOf(frameSeconds) * 1e3);
    // Copied out here because the same buffer is reused for the sleeper part.
    std::string line = text;
    if (countSleepers) {
        Ref<Transform> root = get_transform();
        int32_t bodies = 0, asleep = 0;
        for (int32_t i = 0; i < root->get_childCount(); ++i)
            if (Ref<Managed::OrvanEngine::Rigidbody2D> body = root->GetChild(i)->GetComponent<Managed::OrvanEngine::Rigidbody2D>()) {
                // Children without a 2D body count in neither number.
                ++bodies;
                if (body->IsSleeping()) ++asleep;
            }
        std::snprintf(text, sizeof text, ", %d of %d bodies asleep", asleep, bodies);
        line += text;
    }
    return line;
}

void StageFrameStats::OnApplicationQuit() {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(SummaryText()));
    ReleaseSamples();
}

void StageFrameStats::ReleaseSamples() {
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity. A second call, from OnDestroy after quit, finds empty vectors and does nothing.
    std::vector<double>().swap(frameSeconds);
    std::vector<Vector3>().swap(startPositions);
}

// The sample vectors, the last time and the frame count are not listed; they are native state
// only.
ZORBEL_CLASS_BEGIN(StageFrameStats, "", "StageFrameStats", GameImage)
    ZORBEL_FIELD(stage, zorbel::kPublic)
    ZORBEL_FIELD(moving, zorbel::kPublic)
    ZORBEL_FIELD(countSleepers, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnApplicationQuit, zorbel::kPrivate)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterStageFrameStats(zorbel::ImageBuilder& b) { b.Add<StageFrameStats>(); }

}  // namespace Game
