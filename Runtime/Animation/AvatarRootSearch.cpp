/*
 * Scores each transform from the start downwards as a possible root for a skeleton and returns the
 * best one. Candidates are listed in pre-order, and each is scored either by walking the
 * skeleton's tree and the scene together with path hashes, or by comparing the bare names of its
 * direct children. The path walk hands a running hash state from parent to child, so each step
 * hashes only one more name.
 */
#include "Runtime/Animation/AvatarRootSearch.h"

#include <cstring>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace avatar_root_detail
{
// The running state of the empty path.
constexpr uint32_t kEmptyPathState = 0xFFFFFFFFu;

const char* NameOf(const Transform& t)
{
    // A transform without a game object takes part with an empty name.
    const GameObject* gameObject = t.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}
}

void CollectTransformsPreOrder(Transform& transform, dynamic_array<Transform*>& out)
{
    // An explicit stack keeps deep hierarchies off the call stack; children are pushed last first.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(&transform);
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        out.push_back(t);
        const dynamic_array<Transform*>& children = t->GetChildren();
        // For a root with children A and B, where A has a child A1, this pushes B then A, so the
        // output is root, A, A1, B.
        for (size_t i = children.size(); i-- > 0;)
            pending.push_back(children[i]);
    }
}

Transform* FindChildByPathHash(Transform& parent, uint32_t parentState, uint32_t expected, uint32_t& childState, int32_t first)
{
    const dynamic_array<Transform*>& children = parent.GetChildren();
    const size_t count = children.size();
    for (size_t i = 0; i < count; ++i)
    {
        // With three children and first = 2 the order tried is 2, 0, 1. Without children the loop
        // body never runs, so the remainder by zero is not reached.
        Transform* child = children[(static_cast<size_t>(first) + i) % count];
        const uint32_t state = PathHashCombine(parentState, avatar_root_detail::NameOf(*child), parentState == avatar_root_detail::kEmptyPathState);
        // The finished hash is used only for comparing; the running state is what the caller needs
        // to go one level deeper. childState is left alone when nothing matches.
        if (PathHashOfState(state) == expected)
        {
            childState = state;
            return child;
        }
    }
    return nullptr;
}

int32_t CountMatchingHierarchy(Transform& candidate, const stridel::Skeleton& skeleton, int32_t nodeIndex, uint32_t runningState)
{
    int32_t matched = 0;
    int32_t sum = 0;
    // Starting at nodeIndex relies on parents being stored before their children.
    for (uint32_t j = static_cast<uint32_t>(nodeIndex); j < skeleton.nodeCount; ++j)
    {
        if (skeleton.nodes[j].parentIndex != nodeIndex)
            continue;
        uint32_t childState = 0;
        // The number of matches so far is the place to start looking, which finds the child at
        // once when scene and skeleton list siblings in the same order. A node without a match
        // drops its whole subtree from the score.
        if (Transform* child = FindChildByPathHash(candidate, runningState, skeleton.ids[j], childState, matched))
        {
            sum += 1 + CountMatchingHierarchy(*child, skeleton, static_cast<int32_t>(j), childState);
            ++matched;
        }
    }
    return sum;
}

int32_t CountMatchingChildNames(Transform& candidate, const stridel::Skeleton& skeleton, const uint32_t* nodeIds, uint32_t nodeIdCount)
{
    // Without one identifier per node there is nothing to compare against.
    if (nodeIds == nullptr || nodeIdCount < skeleton.nodeCount)
        return 0;
    int32_t total = 0;
    for (Transform* child : candidate.GetChildren())
    {
        const char* name = avatar_root_detail::NameOf(*child);
        // Names are hashed without any path, so an identifier matches here only if it equals the
        // hash of the child's name alone.
        for (uint32_t i = 0; i < skeleton.nodeCount; ++i)
            if (nodeIds[i] == CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name))))
                ++total;
    }
    return total;
}

Transform* FindAvatarRoot(const stridel::Skeleton& skeleton, const uint32_t* nodeIds, uint32_t nodeIdCount, Transform& start,
    bool matchByPaths)
{
    dynamic_array<Transform*> candidates(kMemTempAlloc);
    candidates.reserve(static_cast<size_t>(skeleton.nodeCount) * 2);
    CollectTransformsPreOrder(start, candidates);
    Transform* best = nullptr;
    int32_t bestScore = 0;
    const size_t n = candidates.size();
    for (size_t i = 0; i < n; ++i)
    {
        const int32_t score = matchByPaths ? CountMatchingHierarchy(*candidates[i], skeleton, 0, avatar_root_detail::kEmptyPathState)
                                           : CountMatchingChildNames(*candidates[i], skeleton, nodeIds, nodeIdCount);
        // The strict comparison keeps the earlier candidate on a tie and leaves best null while
        // every score is 0.
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
        // No later candidate has more transforms below it than remain in the list.
        if (static_cast<size_t>(bestScore) >= n - 1 - i)
            break;
    }
    return best;
}
