#pragma once
// The Animators' two passes, one call per phase for every Animator driven in it: the prepare pass binds what
// needs binding, prepares the outputs' subtrees and runs root motion; the write pass evaluates the animation into
// each Animator's values and writes them back into its hierarchy and components.
#include <cstdint>
#include <vector>

#include "Runtime/Jobs/BlockRanges.h"

class AnimationPlayableOutput;
class PlayableGraph;
struct SkinnedPoseRequest;

void RunAnimatorPasses(AnimationPlayableOutput* const* outputs, int32_t count, bool prepare, bool write, bool forced);

// The passes' jobs: at least ceil(sqrt(count)) items each (one more when count is a square), at most
// min(2 * workers + 2, 16) jobs, one without workers. Fills the ranges and answers their number.
int32_t AnimatorMinimumPerJob(int64_t count);
int32_t SplitAnimatorJobRanges(BlockRange* ranges, int64_t count, int32_t workerCount);
// Items whose outputs share a graph, directly or through other items, form one unit that one job evaluates in
// order, as their playables may be shared. Item i's graphs are graphs[graphStarts[i] .. graphStarts[i + 1]).
// Gives the item indices unit by unit (units in the order of their first item, items in order inside each) and
// where each unit starts, with the end last.
void GroupAnimatorItemsByGraph(const PlayableGraph* const* graphs, const int32_t* graphStarts, int32_t count, std::vector<int32_t>& order,
    std::vector<int32_t>& unitStarts);

// The skin-matrix job: bone map entry i's global skeleton matrix of the request's Animator into output matrix i,
// from the pose the write pass left or else from the avatar's rest pose placed at the Animator's transform; without
// a pose (no skeleton) it reports one and writes identities. Always true: the frame goes on.
bool ComputeAnimatorSkinMatrices(SkinnedPoseRequest& request);

// Installs the passes, the Animators' graph hooks and the skin-matrix job (the player does this with the animation
// module).
void RegisterAnimatorEvaluation();
void UnregisterAnimatorEvaluation();
