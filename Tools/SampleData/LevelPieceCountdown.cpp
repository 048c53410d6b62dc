/*
 * Builds a piece's two countdowns and the watcher that drives them. A countdown is an inactive
 * child of the piece with two digit objects, each holding a renderer and a swapper, and a counter
 * that refers to both swappers. The counters are returned to the caller, who passes them to the
 * watcher's function once the piece's script exists. A failed step returns null up the chain, and
 * the two public functions log it.
 */
#include "Tools/SampleData/LevelPieceCountdown.h"

#include <string>

#include "Game/Board/BoardPiece.h"
#include "Game/Framework/DelayedActivators.h"
#include "Game/Framework/HudLabels.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Each countdown: its object at + 0, its tens digit at + 10 and units at + 20 (the renderer at + 2, the swapper at
// + 3), its counter at + 30, after the swappers it refers to.
constexpr int64_t kCountdownStep = 40;
// With 40 IDs a countdown, the second one starts at first + 40 and has its counter at first + 70,
// so both fit in the 80 IDs the header sets aside.
constexpr int64_t kTensOffset = 10;
constexpr int64_t kUnitsOffset = 20;
constexpr int64_t kCounterOffset = 30;
constexpr int kDigitSprites = 11;

// Index 7 gives "Digit7" and index 10 "DigitBlank".
std::string DigitName(int index)
{
    return index < 10 ? "Digit" + std::to_string(index) : "DigitBlank";
}

// The eleven sprites a swapper shows: the digits 0 to 9, then the blank.
zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Sprite>>> DigitSprites(LevelSprites& sprites)
{
    auto digits = Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Sprite>>::New(kDigitSprites);
    for (int i = 0; i < kDigitSprites; ++i)
    {
        digits[i] = LevelWrapperAs<Managed::OrvanEngine::Sprite>(InstanceIdToObject(sprites.SpriteOf(DigitName(i).c_str(), LevelDigitLook(i))));
        // One missing sprite gives up the whole array, so a swapper does not end up with a gap
        // among its digits.
        if (zorbel::IsNull(digits[i]))
            return nullptr;
    }
    return digits;
}

// Makes one digit as a child of the countdown, x to the side of its centre, and returns its
// swapper, or null if a part of it is missing.
Game::SpriteSwapper* AddDigit(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites, GameObject& counter,
    int64_t localID, const char* name, float x)
{
    GameObject* digit = MakeLevelObject(file, localID, name, kUntagged, &counter);
    if (digit == nullptr)
        return nullptr;
    digit->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
    // Blank until the counter first shows a value.
    if (sprites.Draw(file, *digit, localID + 2, DigitName(10).c_str(), LevelDigitLook(10), kLevelPieceCountdownOrder) == nullptr)
        return nullptr;
    auto* swapper = LevelScriptAs<Game::SpriteSwapper>(scripts.Add(*digit, localID + 3, Game::SpriteSwapper::StaticClass()));
    if (swapper == nullptr)
        return nullptr;
    // The order of the array matters: a digit's sprite is at the index of its value and the blank
    // at 10.
    swapper->sprites = DigitSprites(sprites);
    return zorbel::IsNull(swapper->sprites) ? nullptr : swapper;
}

Game::TwoDigitSpriteCounter* AddCountdown(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites, GameObject& piece,
    int64_t localID, const char* name, float y)
{
    GameObject* countdown = MakeLevelObject(file, localID, name, kUntagged, &piece);
    if (countdown == nullptr)
        return nullptr;
    countdown->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, y, 0.0f));
    // Hidden until the watcher has seconds to show.
    countdown->SetIsActiveInternal(false);
    // The digits sit at -0.21 and 0.21, so their centres are 0.42 apart.
    Game::SpriteSwapper* tens = AddDigit(file, scripts, sprites, *countdown, localID + kTensOffset, "Tens", -kLevelPieceDigitHalfSpacing);
    // Tried only when the tens digit was made, so a units swapper stands for both and the counter
    // below needs just this one check.
    Game::SpriteSwapper* units = tens != nullptr ? AddDigit(file, scripts, sprites, *countdown, localID + kUnitsOffset, "Units", kLevelPieceDigitHalfSpacing) : nullptr;
    auto* counter = units != nullptr
        ? LevelScriptAs<Game::TwoDigitSpriteCounter>(scripts.Add(*countdown, localID + kCounterOffset, Game::TwoDigitSpriteCounter::StaticClass()))
        : nullptr;
    if (counter == nullptr)
        return nullptr;
    counter->tens = tens;
    counter->units = units;
    return counter;
}
}

LevelPieceCountdowns AddLevelPieceCountdowns(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites, GameObject& piece,
    int64_t firstID)
{
    LevelPieceCountdowns made;
    made.delay = AddCountdown(file, scripts, sprites, piece, firstID, "DelayCountdown", kLevelPieceDelayCountdownY);
    // Tried only after the delay countdown succeeded, so a time counter means that both exist, and
    // the check below needs to look at no more than this one.
    made.time = made.delay != nullptr
        ? AddCountdown(file, scripts, sprites, piece, firstID + kCountdownStep, "TimeCountdown", kLevelPieceTimeCountdownY)
        : nullptr;
    if (made.time == nullptr)
        ErrorString("The piece's countdowns could not be made.");
    return made;
}

bool AddLevelPieceCountdownWatcher(LevelScripts& scripts, GameObject& piece, Game::BoardPiece& script,
    const LevelPieceCountdowns& countdowns, int64_t localID)
{
    // The watcher goes on the piece itself and not on a countdown: those start inactive, and a
    // script there would not run to show them.
    auto* watcher = LevelScriptAs<Game::ActivationWatcher>(scripts.Add(piece, localID, Game::ActivationWatcher::StaticClass()));
    if (watcher == nullptr || countdowns.delay == nullptr || countdowns.time == nullptr)
    {
        ErrorString("The piece's countdown watcher could not be made.");
        return false;
    }
    // These references are why the watcher's ID comes after those of the script and the counters.
    watcher->piece = &script;
    watcher->delayCounter = countdowns.delay;
    watcher->timeCounter = countdowns.time;
    return true;
}
}
