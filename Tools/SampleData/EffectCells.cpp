/*
 * Keeps a table of grid cells, each pairing a sprite effect with an optional set-up and an
 * optional function that works out the colour its shader should give. The set-up and the colour
 * function belong together: the one makes the look even over the cell, the other predicts it. A
 * cell's place follows from its index and the cell count, first in world units, then as a pixel
 * rectangle. Expected colours are blended over the camera's background and turned into bytes.
 * EffectCellsMap writes both out as text, and a cell without a colour function is listed there as
 * animating.
 */
#include "Tools/SampleData/EffectCells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/Effects/SpriteEffects13To24.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Game/Effects/SpriteEffects101To104.h"
#include "Game/Effects/SpriteEffects105To108.h"
#include "Game/Effects/SpriteEffects109To116.h"
#include "Game/Effects/SpriteEffects142To150.h"
#include "Game/Effects/SpriteEffects25To30.h"
#include "Game/Effects/SpriteEffects31To38.h"
#include "Game/Effects/SpriteEffects39To47.h"
#include "Game/Effects/SpriteEffects64To71.h"
#include "Game/Effects/SpriteEffects72To80.h"
#include "Game/Effects/SpriteEffects81To89.h"
#include "Game/Effects/SpriteEffects90To96.h"
#include "Game/Effects/SpriteEffects97To100.h"
#include "Game/Effects/SpriteEffect049.h"
#include "Game/Effects/SpriteEffect125.h"
#include "Game/Effects/SpriteEffects126To132.h"
#include "Game/Effects/SpriteEffects48To55.h"
#include "Game/Effects/SpriteEffect124.h"
#include "Game/Effects/SpriteEffects117To123.h"
#include "Game/Effects/SpriteEffects133To141.h"
#include "Game/Effects/SpriteEffects56To63.h"
#include "Tools/SampleData/EffectTextures.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SpriteGridLayout.h"

namespace orvan::sample
{
namespace
{
namespace Fx = Game::Effects;
// The camera-sprite camera shows a half-height of one unit; cells leave a margin round the grid.
constexpr float kEffectGridHalfHeight = 0.96f;
// The square takes this part of the shorter side of its grid slot, which leaves at least a tenth
// of that side free at each edge and keeps neighbours apart.
constexpr float kEffectCellFill = 0.8f;

// The looks the fixed cells show, each a fragment step of the effect's shader evaluated with the values the
// effect writes: its defaults, or what the cell's set-up gives it.
EffectColour Unchanged(const EffectColour& flat)
{
    // Still a real check, unlike a null look: the cell must show exactly the sprite's own colour.
    // It also serves cells whose set-up turns the visible part of an effect off.
    return flat;
}
// Also the look of a cyan tint: multiplying by (0, 1, 1) clears red and keeps green and blue.
EffectColour WithoutRed(const EffectColour& flat)
{
    return {0.0f, flat[1], flat[2], flat[3]};
}
// The three weights add up to 1, so a grey colour keeps its value and white stays 1. Bytes 200,
// 150, 100 give 59.8 + 88.05 + 11.4 = 159.25. Alpha takes no part.
float Luma(const EffectColour& c)
{
    return c[0] * 0.299f + c[1] * 0.587f + c[2] * 0.114f;
}
EffectColour Grey(const EffectColour& flat)
{
    const float grey = Luma(flat);
    return {grey, grey, grey, flat[3]};
}
// Two levels a channel, a fifth of the way back to the colour (posterize at value 0, mix 0.2).
EffectColour Posterized(const EffectColour& flat)
{
    EffectColour c = flat;
    // Doubling, taking the floor and halving leaves 0, 0.5 or, for a full channel, 1. A channel of
    // 0.8 becomes 0.8 * 0.5 + 0.2 * 0.8 = 0.56; one of 0.4 falls to 0.08.
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = 0.8f * std::floor(flat[channel] * 2.0f) / 2.0f + 0.2f * flat[channel];
    return c;
}
// Half way to the channels turned (the hue angle 180), times the tint.
EffectColour HalfTurned(const EffectColour& flat, const EffectColour& tint)
{
    // Each channel is averaged with the next one, blue with red, so (0.8, 0.6, 0.4) gives (0.7,
    // 0.5, 0.6) before the tint. The tint's alpha is not used; the sprite's own is kept.
    return {0.5f * (flat[0] + flat[1]) * tint[0], 0.5f * (flat[1] + flat[2]) * tint[1], 0.5f * (flat[2] + flat[0]) * tint[2], flat[3]};
}
// For the effects whose tint is cyan: the averaged red drops out, green and blue keep their
// averages.
EffectColour HalfTurnedCyan(const EffectColour& flat)
{
    return HalfTurned(flat, {0.0f, 1.0f, 1.0f, 1.0f});
}
// For the effects whose tint is white, so the averages themselves are what shows.
EffectColour HalfTurnedWhite(const EffectColour& flat)
{
    return HalfTurned(flat, {1.0f, 1.0f, 1.0f, 1.0f});
}
// Half way to the cyan colour (amount 0.5 times 1).
EffectColour HalfCyan(const EffectColour& flat)
{
    // A mix with (0, 1, 1): the half taken from cyan adds nothing to red and 0.5 to green and
    // blue, so 0.4 becomes 0.2 in red and 0.7 in the others.
    return {0.5f * flat[0], 0.5f * flat[1] + 0.5f, 0.5f * flat[2] + 0.5f, flat[3]};
}
// Half grey, then contrast 1.025 about the middle and brightness 0.05 down.
EffectColour GreyContrast(const EffectColour& flat)
{
    // The grey is taken from the untouched colour, before the loop changes any channel.
    const float grey = Luma(flat);
    EffectColour c = flat;
    // A channel of 0.5 with a grey of 0.5 ends at 0.45, the brightness step alone. Black would
    // come to -0.5125 + 0.45 = -0.0625, which is why the result is clamped.
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = std::clamp((0.5f * (flat[channel] + grey) - 0.5f) * 1.025f + 0.5f - 0.05f, 0.0f, 1.0f);
    return c;
}
// The corner colours, all four the one set-up colour.
constexpr EffectColour kCornerColour = {0.5f, 1.0f, 0.25f, 1.0f};
// With the same colour at all four corners, blending between them gives that colour everywhere, so
// one product holds for the whole cell. OneCornerColour writes the same constant into the effect;
// the two must not be given different colours.
EffectColour CornerTinted(const EffectColour& flat)
{
    return {flat[0] * kCornerColour[0], flat[1] * kCornerColour[1], flat[2] * kCornerColour[2], flat[3]};
}
// Times the first texel of effect 19's stripes, which one repeat over a sixteenth of the texture shows alone.
EffectColour LightStripe(const EffectColour& flat)
{
    // The texel's red is full, so red passes as it is. Bytes 200, 150, 100 become 200, 141, 63.
    return {flat[0], flat[1] * 240.0f / 255.0f, flat[2] * 160.0f / 255.0f, flat[3]};
}
// Times the dark ground between effect 21's spots, which it shows over a sixteenth of the texture.
EffectColour SpotGround(const EffectColour& flat)
{
    // A white sprite would show this ground itself, bytes 40, 40, 60.
    return {flat[0] * 40.0f / 255.0f, flat[1] * 40.0f / 255.0f, flat[2] * 60.0f / 255.0f, flat[3]};
}
// Channel scales 0.6, 0.8, 0.9 and 0.5, then 0.4 of the way to the square.
EffectColour ScaledTowardsSquare(const EffectColour& flat)
{
    // The fourth scale halves alpha, so these cells let the camera's background through, and
    // EffectCellExpectedBytes has to blend it in.
    const float scale[4] = {0.6f, 0.8f, 0.9f, 0.5f};
    EffectColour c{};
    for (int channel = 0; channel < 4; ++channel)
        c[channel] = flat[channel] * scale[channel];
    // Alpha is left out of this step and stays at its scaled value. A red of 1 is first 0.6, then
    // 0.6 * 0.6 + 0.4 * 0.36 = 0.504.
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = 0.6f * c[channel] + 0.4f * c[channel] * c[channel];
    return c;
}
// Serves three kinds of cell: those HalfStrength sets to 0.5, those whose effect halves the colour
// by default, and those given a material with a stored half. Alpha stays whole, so the colour
// darkens and does not fade.
EffectColour Halved(const EffectColour& flat)
{
    return {flat[0] * 0.5f, flat[1] * 0.5f, flat[2] * 0.5f, flat[3]};
}
// The seeded grain without its grain term: 0.55 plus a tenth of the primary strength 1.
EffectColour GrainFloor(const EffectColour& flat)
{
    // 0.55 + 0.1 * 1 = 0.65 on each colour channel; NoGrain is the set-up that takes the grain
    // term away.
    return {flat[0] * 0.65f, flat[1] * 0.65f, flat[2] * 0.65f, flat[3]};
}
// Times the first texel of a texture resource, which a scale of 1 (a sixty-fourth of the texture) shows alone.
template<EffectTexturePattern pattern>
EffectColour FirstTexelTinted(const EffectColour& flat)
{
    // The colours come from the same texels the texture is made of, so a changed pattern changes
    // the expectation with it. Bytes 0 to 2 are the first texel's red, green and blue; its alpha
    // is left out. The pattern is a template argument so that each instance takes just the flat
    // colour, as the table's other looks do.
    const std::vector<uint8_t> texels = EffectTextureTexels(pattern);
    return {flat[0] * texels[0] / 255.0f, flat[1] * texels[1] / 255.0f, flat[2] * texels[2] / 255.0f, flat[3]};
}

// The forced material's stored property B of effect 92 halves its texel.
template<EffectTexturePattern pattern>
EffectColour HalvedFirstTexel(const EffectColour& flat)
{
    // The order does not matter to the result, as both steps are plain products.
    return Halved(FirstTexelTinted<pattern>(flat));
}
// Effect 148: its first texel, then 0.6 of the way to its colour (0.2, 0.5, 1.0).
EffectColour SparkTinted(const EffectColour& flat)
{
    const EffectColour texel = FirstTexelTinted<EffectTexturePattern::kFlecks>(flat);
    const float tint[3] = {0.2f, 0.5f, 1.0f};
    EffectColour c = texel;
    // Moving 0.6 of the way to texel times tint is one factor a channel: 0.52 for red, 0.7 for
    // green and 1 for blue.
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = texel[channel] * (0.4f + 0.6f * tint[channel]);
    return c;
}

// Effect 64 at one texel: 0.75 of the way to its first grain texel, then its magenta and white colours.
EffectColour MagentaGrain(const EffectColour& flat)
{
    const std::vector<uint8_t> texels = EffectTextureTexels(EffectTexturePattern::kGrain);
    const float magenta[3] = {1.0f, 0.0f, 1.0f};
    EffectColour c = flat;
    // 0.25 is what remains of the colour itself after the 0.75 mix, so a white grain texel would
    // leave it unchanged. Magenta has no green, so green comes out 0 whatever the texel is.
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = flat[channel] * (0.25f + 0.75f * texels[static_cast<size_t>(channel)] / 255.0f) * magenta[channel];
    return c;
}

// Set-ups: a moving effect, and fixed looks that would otherwise vary over the cell.
template<class E>
E* AsEffect(Managed::System::Object& effect)
{
    // Null when the object is another effect. This lets one set-up list several effects and be
    // shared by their rows: on each object just the matching branch acts, and an effect it does
    // not name is left at its defaults.
    return dynamic_cast<E*>(&effect);
}
// Its row has no expected colour, since a running value leaves no single colour to compare with.
void MovingWaves(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect016>(effect))
        e->animateValue5 = true;
}
template<class E>
void OneCornerColour(Managed::System::Object& effect)
{
    // Instantiated for effects 1 and 2, which share these four field names; another effect needs
    // the same names to use it.
    if (auto* e = AsEffect<E>(effect))
    {
        const Fx::Color colour{kCornerColour[0], kCornerColour[1], kCornerColour[2], kCornerColour[3]};
        e->color1 = e->color2 = e->color3 = e->color4 = colour;
    }
}
// Goes with LightStripe. At a larger value more of the stripes would fit in the cell and one
// colour could no longer describe it.
void OneStripe(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect019>(effect))
        e->value1 = 1.0f;
}
// Sets to 0 the value that would draw bands over the cell in effects 15, 75 and 85, so their rows
// can expect the sprite's colour unchanged.
void NoBands(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect015>(effect))
        e->floatA = 0.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect075>(effect))
        e->primaryParameter = 0.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect085>(effect))
        e->primaryParameter = 0.0f;
}
// Removes the change across the cell, so the row for effect 20 can expect one unchanged colour.
void NoGradient(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect020>(effect))
        e->value1 = 0.0f;
}
// The timer tints in cyan, so the cell shows the tint took.
void CyanTimedTint(Managed::System::Object& effect)
{
    // Replaces the default tint with one that shows: WithoutRed, the look of both rows, fails if
    // the tint never reaches the shader.
    if (auto* e = AsEffect<Fx::SpriteEffect032>(effect))
        e->tintColor = {0.0f, 1.0f, 1.0f, 1.0f};
    if (auto* e = AsEffect<Fx::SpriteEffect105>(effect))
        e->color = {0.0f, 1.0f, 1.0f, 1.0f};
}
// The effects that scale the colour by one value, at half, so the cell shows the value took.
void HalfStrength(Managed::System::Object& effect)
{
    // Each effect named here stands in the table with Halved as its look. An effect whose value
    // goes by another field name needs its own branch, and without one its cell stays at the
    // default strength.
    if (auto* e = AsEffect<Fx::SpriteEffect027>(effect))
        e->effectValue = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect034>(effect))
        e->primaryParameter = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect097>(effect))
        e->propertyA = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect100>(effect))
        e->effect100A = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect107>(effect))
        e->propertyA = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect096>(effect))
        e->propertyA = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect112>(effect))
        e->propertyA = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect114>(effect))
        e->propertyA = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect142>(effect))
        e->propertyA = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect146>(effect))
        e->propertyA = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect147>(effect))
        e->propertyA = 0.5f;
    if (auto* e = AsEffect<Fx::SpriteEffect150>(effect))
        e->propertyA = 0.5f;
}
// The saturations at 0: all grey.
void NoSaturation(Managed::System::Object& effect)
{
    // With the saturation gone each channel equals the luma, which is the Grey look of both rows.
    if (auto* e = AsEffect<Fx::SpriteEffect029>(effect))
        e->primaryParameter = 0.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect108>(effect))
        e->propertyA = 0.0f;
}
// Goes with GrainFloor, which expects the factor without any grain and so holds only while this
// value is 0.
void NoGrain(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect035>(effect))
        e->speed = 0.0f;
}
void OneTexel(Managed::System::Object& effect)
{
    // The value 1 stretches the texture so far that the cell lies within its first texel, whatever
    // the field is called in the effect. The rows pair it with FirstTexelTinted and the pattern
    // that effect uses; a wrong pattern there would predict another texture's colour.
    if (auto* e = AsEffect<Fx::SpriteEffect033>(effect))
        e->parameter14 = 1.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect037>(effect))
        e->parameter14 = 1.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect038>(effect))
        e->parameter14 = 1.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect106>(effect))
        e->propertyC = 1.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect090>(effect))
        e->propertyC = 1.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect091>(effect))
        e->propertyC = 1.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect110>(effect))
        e->propertyC = 1.0f;
    if (auto* e = AsEffect<Fx::SpriteEffect111>(effect))
        e->propertyC = 1.0f;
}
// Both phases advancing, 86's and 149's by the random step.
void MovingPhases(Managed::System::Object& effect)
{
    // The rows that use this set-up have no expected colour, as moving phases change the picture
    // from frame to frame.
    if (auto* e = AsEffect<Fx::SpriteEffect086>(effect))
        e->advanceFirstPhase = e->advanceSecondPhase = e->randomStep = true;
    if (auto* e = AsEffect<Fx::SpriteEffect149>(effect))
        e->animatePhaseO = e->animatePhaseP = e->randomStep = true;
    if (auto* e = AsEffect<Fx::SpriteEffect115>(effect))
        e->animatePhaseO = e->animatePhaseP = true;
    if (auto* e = AsEffect<Fx::SpriteEffect116>(effect))
        e->animatePhaseO = e->animatePhaseP = true;
}
// Parameter 14 above 1, which the effect clamps to 1 in its first frame, and 1 itself.
void Parameter14Above(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect089>(effect))
        e->parameter14 = 1.5f;
}
// The second of two neighbouring rows for effect 89. Both expect the same colour, so the clamped
// 1.5 and a plain 1 have to look alike.
void Parameter14One(Managed::System::Object& effect)
{
    if (auto* e = AsEffect<Fx::SpriteEffect089>(effect))
        e->parameter14 = 1.0f;
}
// 42's two phases and 47's two timers running.
void MovingPhasesAndTimers(Managed::System::Object& effect)
{
    // Effects 42 and 47 share this set-up though their fields differ; both rows are listed as
    // animating.
    if (auto* e = AsEffect<Fx::SpriteEffect042>(effect))
        e->advanceFirstPhase = e->advanceSecondPhase = true;
    if (auto* e = AsEffect<Fx::SpriteEffect047>(effect))
    {
        e->animateParameter10 = e->animateParameter11 = true;
        e->parameter10Rate = e->parameter11Rate = 50.0f;
    }
}
// 64 at a scale that shows its texture's first texel alone.
void OneTexel64(Managed::System::Object& effect)
{
    // Goes with MagentaGrain, which uses the first grain texel alone and is wrong for a cell that
    // shows more of the texture.
    if (auto* e = AsEffect<Fx::SpriteEffect064>(effect))
        e->parameter14 = 1.0f;
}
// The motion level of 109 runs out in its first frame although the cell stands off the origin: grey at once.
void QuickRest(Managed::System::Object& effect)
{
    // At a slower decay the cell would pass through changing looks before it came to rest, and its
    // fixed Grey expectation would depend on the frame looked at.
    if (auto* e = AsEffect<Fx::SpriteEffect109>(effect))
        e->motionDecay = 100.0f;
}

// 50 and 126 at alpha 0.25: each path writes it or its complement, and the shaders take the written value away.
void QuarterAlpha(Managed::System::Object& effect)
{
    // A quarter, not a half, because a half equals its own complement and could not tell the two
    // ways of writing it apart. On a sprite 126 writes 0.25 and three quarters show; on a UI image
    // it writes 0.75 and a quarter shows.
    if (auto* e = AsEffect<Fx::SpriteEffect050>(effect))
        e->alpha = 0.25f;
    if (auto* e = AsEffect<Fx::SpriteEffect126>(effect))
        e->alpha = 0.25f;
}
// 1 - 0.25 of the sprite's alpha. The rest comes from the background: a red byte of 200 over the
// camera's 64 gives 150 + 16 = 166.
EffectColour ThreeQuartersOpaque(const EffectColour& flat)
{
    return {flat[0], flat[1], flat[2], flat[3] * 0.75f};
}
// The complement case: the same red byte of 200 gives 50 + 48 = 98, far enough from 166 to show
// which value was written.
EffectColour QuarterOpaque(const EffectColour& flat)
{
    return {flat[0], flat[1], flat[2], flat[3] * 0.25f};
}
// 49's first value and 125's first offset running, which scroll the assigned texture.
void ScrollingOffsets(Managed::System::Object& effect)
{
    // Both rows draw an assigned texture, and scrolling it keeps the picture changing, so neither
    // has an expected colour.
    if (auto* e = AsEffect<Fx::SpriteEffect049>(effect))
    {
        e->animateParameter10 = true;
        e->parameter10Rate = 0.5f;
    }
    if (auto* e = AsEffect<Fx::SpriteEffect125>(effect))
    {
        e->scrollX = true;
        e->speedX = 0.5f;
    }
}

// 62's first timer, 122's first channel, 124's and 139's first offset running.
void RunningValues(Managed::System::Object& effect)
{
    // One value in each effect is enough to make its cell animate; their other values keep the
    // defaults.
    if (auto* e = AsEffect<Fx::SpriteEffect062>(effect))
    {
        e->animateParameter10 = true;
        e->parameter10Rate = 0.5f;
    }
    if (auto* e = AsEffect<Fx::SpriteEffect122>(effect))
    {
        e->animateG = true;
        e->speedG = 50.0f;
    }
    if (auto* e = AsEffect<Fx::SpriteEffect124>(effect))
    {
        e->scrollX = true;
        e->speedX = 0.5f;
    }
    if (auto* e = AsEffect<Fx::SpriteEffect139>(effect))
    {
        e->scrollX = true;
        e->speedX = 0.5f;
    }
}
// 141 at a scale that shows its texture's first texel alone.
void OneTexel141(Managed::System::Object& effect)
{
    // Goes with MagentaGrain141 in the same way as OneTexel64 goes with MagentaGrain.
    if (auto* e = AsEffect<Fx::SpriteEffect141>(effect))
        e->propertyC = 1.0f;
}
// 118 and 119: the first texel, then half way to their colour (0, 0.5, 1).
template<EffectTexturePattern pattern>
EffectColour GlintTinted(const EffectColour& flat)
{
    const EffectColour texel = FirstTexelTinted<pattern>(flat);
    const float colour[3] = {0.0f, 0.5f, 1.0f};
    EffectColour c = texel;
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = texel[channel] * (0.5f + 0.5f * colour[channel]);
    return c;
}
// 141 at one texel: its property D, kept off 1 at 0.995, of the way to its first grain texel, then magenta and white.
EffectColour MagentaGrain141(const EffectColour& flat)
{
    const std::vector<uint8_t> texels = EffectTextureTexels(EffectTexturePattern::kGrain);
    const float magenta[3] = {1.0f, 0.0f, 1.0f};
    EffectColour c = flat;
    for (int channel = 0; channel < 3; ++channel)
        c[channel] = flat[channel] * (0.005f + 0.995f * texels[static_cast<size_t>(channel)] / 255.0f) * magenta[channel];
    return c;
}

// The four colours of a sprite drawn with its own texels, differing clearly from one another so
// that a mixed-up order would show. They are whole bytes and opaque, so an unchanged cell must
// return these very bytes. The map lists its results in this order.
constexpr std::array<EffectColour, 4> kEffectCellTexels = {{
    {200.0f / 255.0f, 150.0f / 255.0f, 100.0f / 255.0f, 1.0f},
    {60.0f / 255.0f, 180.0f / 255.0f, 220.0f / 255.0f, 1.0f},
    {240.0f / 255.0f, 220.0f / 255.0f, 40.0f / 255.0f, 1.0f},
    {120.0f / 255.0f, 40.0f / 255.0f, 160.0f / 255.0f, 1.0f},
}};

template<class E>
const zorbel::Class& ClassOf()
{
    // The table stores this function's address and not the class, so building the table at program
    // start calls no StaticClass; the class is fetched when a row is used.
    return E::StaticClass();
}

// A row is identified by its index, not by its effect number, as some effects stand here more than
// once. After the number come the class, the look, the set-up, the path, the override-material
// flag and the sprite kind; a row that stops early keeps the defaults. A null look is for cells
// whose picture moves. Order and row count both feed the placement, so an added row can shift the
// rectangles of the others, and anything drawn or checked must use the same table.
const std::vector<EffectCell> kEffectCells = {
    {1, &ClassOf<Fx::SpriteEffect001>, &CornerTinted, &OneCornerColour<Fx::SpriteEffect001>},
    {2, &ClassOf<Fx::SpriteEffect002>, &CornerTinted, &OneCornerColour<Fx::SpriteEffect002>},
    {3, &ClassOf<Fx::SpriteEffect003>, nullptr},
    {4, &ClassOf<Fx::SpriteEffect004>, &Unchanged},
    {5, &ClassOf<Fx::SpriteEffect005>, &Unchanged},
    {6, &ClassOf<Fx::SpriteEffect006>, &Grey},
    {7, &ClassOf<Fx::SpriteEffect007>, nullptr},
    {8, &ClassOf<Fx::SpriteEffect008>, &Posterized},
    {9, &ClassOf<Fx::SpriteEffect009>, &Unchanged},
    {10, &ClassOf<Fx::SpriteEffect010>, &WithoutRed},
    {11, &ClassOf<Fx::SpriteEffect011>, &HalfTurnedCyan},
    {12, &ClassOf<Fx::SpriteEffect012>, &Unchanged},
    {13, &ClassOf<Fx::SpriteEffect013>, &Unchanged},
    {14, &ClassOf<Fx::SpriteEffect014>, &HalfCyan},
    {15, &ClassOf<Fx::SpriteEffect015>, &Unchanged, &NoBands},
    {16, &ClassOf<Fx::SpriteEffect016>, nullptr, &MovingWaves},
    {17, &ClassOf<Fx::SpriteEffect017>, &WithoutRed},
    {18, &ClassOf<Fx::SpriteEffect018>, &GreyContrast},
    {19, &ClassOf<Fx::SpriteEffect019>, &LightStripe, &OneStripe},
    {20, &ClassOf<Fx::SpriteEffect020>, &Unchanged, &NoGradient},
    {21, &ClassOf<Fx::SpriteEffect021>, &SpotGround},
    {22, &ClassOf<Fx::SpriteEffect022>, &ScaledTowardsSquare},
    {23, &ClassOf<Fx::SpriteEffect023>, &Grey},
    {24, &ClassOf<Fx::SpriteEffect024>, &Grey},
    {25, &ClassOf<Fx::SpriteEffect025>, nullptr},
    {26, &ClassOf<Fx::SpriteEffect026>, nullptr},
    {27, &ClassOf<Fx::SpriteEffect027>, &Halved, &HalfStrength},
    {28, &ClassOf<Fx::SpriteEffect028>, &HalfTurnedWhite},
    {29, &ClassOf<Fx::SpriteEffect029>, &Grey, &NoSaturation},
    {30, &ClassOf<Fx::SpriteEffect030>, nullptr},
    {31, &ClassOf<Fx::SpriteEffect031>, nullptr},
    {32, &ClassOf<Fx::SpriteEffect032>, &WithoutRed, &CyanTimedTint},
    {33, &ClassOf<Fx::SpriteEffect033>, &FirstTexelTinted<EffectTexturePattern::kGrain>, &OneTexel},
    {34, &ClassOf<Fx::SpriteEffect034>, &Halved, &HalfStrength},
    {35, &ClassOf<Fx::SpriteEffect035>, &GrainFloor, &NoGrain},
    // At rest: a new seed every frame.
    {36, &ClassOf<Fx::SpriteEffect036>, nullptr},
    {37, &ClassOf<Fx::SpriteEffect037>, &FirstTexelTinted<EffectTexturePattern::kRipples>, &OneTexel},
    {38, &ClassOf<Fx::SpriteEffect038>, &FirstTexelTinted<EffectTexturePattern::kFlecks>, &OneTexel},
    {72, &ClassOf<Fx::SpriteEffect072>, &Unchanged},
    {73, &ClassOf<Fx::SpriteEffect073>, &Unchanged},
    {74, &ClassOf<Fx::SpriteEffect074>, &Unchanged},
    {75, &ClassOf<Fx::SpriteEffect075>, &Unchanged, &NoBands},
    {76, &ClassOf<Fx::SpriteEffect076>, &Grey},
    {77, &ClassOf<Fx::SpriteEffect077>, nullptr},
    {78, &ClassOf<Fx::SpriteEffect078>, &Posterized},
    {79, &ClassOf<Fx::SpriteEffect079>, &Unchanged},
    {80, &ClassOf<Fx::SpriteEffect080>, &WithoutRed},
    {97, &ClassOf<Fx::SpriteEffect097>, &Halved, &HalfStrength},
    {98, &ClassOf<Fx::SpriteEffect098>, nullptr},
    {99, &ClassOf<Fx::SpriteEffect099>, nullptr},
    {100, &ClassOf<Fx::SpriteEffect100>, &Halved, &HalfStrength},
    {101, &ClassOf<Fx::SpriteEffect101>, &HalfTurnedWhite},
    {102, &ClassOf<Fx::SpriteEffect102>, &Unchanged},
    {103, &ClassOf<Fx::SpriteEffect103>, &Unchanged},
    {104, &ClassOf<Fx::SpriteEffect104>, nullptr},
    {105, &ClassOf<Fx::SpriteEffect105>, &WithoutRed, &CyanTimedTint},
    {106, &ClassOf<Fx::SpriteEffect106>, &FirstTexelTinted<EffectTexturePattern::kWeave>, &OneTexel},
    {107, &ClassOf<Fx::SpriteEffect107>, &Halved, &HalfStrength},
    {108, &ClassOf<Fx::SpriteEffect108>, &Grey, &NoSaturation},
    {81, &ClassOf<Fx::SpriteEffect081>, &HalfTurnedCyan},
    {82, &ClassOf<Fx::SpriteEffect082>, &Unchanged},
    {83, &ClassOf<Fx::SpriteEffect083>, &Unchanged},
    {84, &ClassOf<Fx::SpriteEffect084>, &HalfCyan},
    {85, &ClassOf<Fx::SpriteEffect085>, &Unchanged, &NoBands},
    {86, &ClassOf<Fx::SpriteEffect086>, nullptr, &MovingPhases},
    // Its phases stand still by default.
    {87, &ClassOf<Fx::SpriteEffect087>, &Unchanged},
    {88, &ClassOf<Fx::SpriteEffect088>, &WithoutRed},
    {89, &ClassOf<Fx::SpriteEffect089>, &Unchanged, &Parameter14Above},
    {89, &ClassOf<Fx::SpriteEffect089>, &Unchanged, &Parameter14One},
    {90, &ClassOf<Fx::SpriteEffect090>, &FirstTexelTinted<EffectTexturePattern::kWeave>, &OneTexel},
    {91, &ClassOf<Fx::SpriteEffect091>, &FirstTexelTinted<EffectTexturePattern::kWeave>, &OneTexel},
    {92, &ClassOf<Fx::SpriteEffect092>, &FirstTexelTinted<EffectTexturePattern::kRipples>},
    {92, &ClassOf<Fx::SpriteEffect092>, &HalvedFirstTexel<EffectTexturePattern::kRipples>, nullptr, EffectCellPath::kSprite, true},
    {93, &ClassOf<Fx::SpriteEffect093>, &FirstTexelTinted<EffectTexturePattern::kRipples>},
    {94, &ClassOf<Fx::SpriteEffect094>, &FirstTexelTinted<EffectTexturePattern::kGrain>},
    {95, &ClassOf<Fx::SpriteEffect095>, &ScaledTowardsSquare},
    {96, &ClassOf<Fx::SpriteEffect096>, &Halved, &HalfStrength},
    {109, &ClassOf<Fx::SpriteEffect109>, &Grey, &QuickRest},
    {110, &ClassOf<Fx::SpriteEffect110>, &FirstTexelTinted<EffectTexturePattern::kWeave>, &OneTexel},
    {111, &ClassOf<Fx::SpriteEffect111>, &FirstTexelTinted<EffectTexturePattern::kRipples>, &OneTexel},
    {112, &ClassOf<Fx::SpriteEffect112>, &Halved, &HalfStrength},
    {113, &ClassOf<Fx::SpriteEffect113>, &FirstTexelTinted<EffectTexturePattern::kFlecks>},
    {114, &ClassOf<Fx::SpriteEffect114>, &Halved, &HalfStrength},
    {115, &ClassOf<Fx::SpriteEffect115>, nullptr, &MovingPhases},
    {116, &ClassOf<Fx::SpriteEffect116>, nullptr, &MovingPhases},
    {142, &ClassOf<Fx::SpriteEffect142>, &Halved, &HalfStrength},
    {143, &ClassOf<Fx::SpriteEffect143>, &Halved},
    {144, &ClassOf<Fx::SpriteEffect144>, &Halved},
    {145, &ClassOf<Fx::SpriteEffect145>, &Unchanged},
    {146, &ClassOf<Fx::SpriteEffect146>, &Halved, &HalfStrength},
    {147, &ClassOf<Fx::SpriteEffect147>, &Halved, &HalfStrength},
    {148, &ClassOf<Fx::SpriteEffect148>, &SparkTinted},
    {149, &ClassOf<Fx::SpriteEffect149>, nullptr, &MovingPhases},
    {150, &ClassOf<Fx::SpriteEffect150>, &Halved, &HalfStrength},
    {39, &ClassOf<Fx::SpriteEffect039>, &Unchanged},
    {40, &ClassOf<Fx::SpriteEffect040>, &FirstTexelTinted<EffectTexturePattern::kWeave>},
    {41, &ClassOf<Fx::SpriteEffect041>, &Unchanged},
    // Given the stage's override material, which it takes over and never writes: its stored half shows.
    {41, &ClassOf<Fx::SpriteEffect041>, &Halved, nullptr, EffectCellPath::kSprite, true},
    {42, &ClassOf<Fx::SpriteEffect042>, nullptr, &MovingPhasesAndTimers},
    {43, &ClassOf<Fx::SpriteEffect043>, &Unchanged},
    {44, &ClassOf<Fx::SpriteEffect044>, &Halved},
    {45, &ClassOf<Fx::SpriteEffect045>, &Halved},
    {46, &ClassOf<Fx::SpriteEffect046>, &Unchanged},
    {47, &ClassOf<Fx::SpriteEffect047>, nullptr, &MovingPhasesAndTimers},
    {64, &ClassOf<Fx::SpriteEffect064>, &MagentaGrain, &OneTexel64},
    {65, &ClassOf<Fx::SpriteEffect065>, &Unchanged},
    {66, &ClassOf<Fx::SpriteEffect066>, &Halved},
    {67, &ClassOf<Fx::SpriteEffect067>, &Unchanged},
    {68, &ClassOf<Fx::SpriteEffect068>, &Unchanged},
    {69, &ClassOf<Fx::SpriteEffect069>, &Unchanged},
    {70, &ClassOf<Fx::SpriteEffect070>, &Unchanged},
    {71, &ClassOf<Fx::SpriteEffect071>, &FirstTexelTinted<EffectTexturePattern::kWeave>},
    {48, &ClassOf<Fx::SpriteEffect048>, &Unchanged},
    {49, &ClassOf<Fx::SpriteEffect049>, nullptr, &ScrollingOffsets, EffectCellPath::kSprite, false, EffectCellSprite::kAssignedTexture},
    {50, &ClassOf<Fx::SpriteEffect050>, &Unchanged, nullptr, EffectCellPath::kSprite, false, EffectCellSprite::kOwnTexels},
    {51, &ClassOf<Fx::SpriteEffect051>, &Unchanged, nullptr, EffectCellPath::kSprite, false, EffectCellSprite::kOwnTexels},
    {52, &ClassOf<Fx::SpriteEffect052>, &Unchanged, nullptr, EffectCellPath::kSprite, false, EffectCellSprite::kOwnTexels},
    {53, &ClassOf<Fx::SpriteEffect053>, &Unchanged, nullptr, EffectCellPath::kSprite, false, EffectCellSprite::kOwnTexels},
    {54, &ClassOf<Fx::SpriteEffect054>, &FirstTexelTinted<EffectTexturePattern::kGrain>},
    {55, &ClassOf<Fx::SpriteEffect055>, nullptr},
    {125, &ClassOf<Fx::SpriteEffect125>, nullptr, &ScrollingOffsets, EffectCellPath::kSprite, false, EffectCellSprite::kAssignedTexture},
    // Alpha itself on a sprite: 0.25 written, three quarters shown.
    {126, &ClassOf<Fx::SpriteEffect126>, &ThreeQuartersOpaque, &QuarterAlpha, EffectCellPath::kSprite, false, EffectCellSprite::kOwnTexels},
    {127, &ClassOf<Fx::SpriteEffect127>, &Unchanged, nullptr, EffectCellPath::kSprite, false, EffectCellSprite::kOwnTexels},
    {128, &ClassOf<Fx::SpriteEffect128>, &Unchanged, nullptr, EffectCellPath::kSprite, false, EffectCellSprite::kOwnTexels},
    {129, &ClassOf<Fx::SpriteEffect129>, &Unchanged, nullptr, EffectCellPath::kSprite, false, EffectCellSprite::kOwnTexels},
    {130, &ClassOf<Fx::SpriteEffect130>, &FirstTexelTinted<EffectTexturePattern::kRipples>},
    {131, &ClassOf<Fx::SpriteEffect131>, nullptr},
    {132, &ClassOf<Fx::SpriteEffect132>, nullptr},
    {56, &ClassOf<Fx::SpriteEffect056>, nullptr},
    {57, &ClassOf<Fx::SpriteEffect057>, &Unchanged},
    {58, &ClassOf<Fx::SpriteEffect058>, &Unchanged},
    {59, &ClassOf<Fx::SpriteEffect059>, &Unchanged},
    {60, &ClassOf<Fx::SpriteEffect060>, &Halved},
    {61, &ClassOf<Fx::SpriteEffect061>, nullptr},
    {62, &ClassOf<Fx::SpriteEffect062>, nullptr, &RunningValues},
    {63, &ClassOf<Fx::SpriteEffect063>, &FirstTexelTinted<EffectTexturePattern::kWeave>},
    {117, &ClassOf<Fx::SpriteEffect117>, &Unchanged},
    {118, &ClassOf<Fx::SpriteEffect118>, &GlintTinted<EffectTexturePattern::kFlecks>},
    {119, &ClassOf<Fx::SpriteEffect119>, &GlintTinted<EffectTexturePattern::kGrain>},
    {120, &ClassOf<Fx::SpriteEffect120>, &Halved},
    {121, &ClassOf<Fx::SpriteEffect121>, &Halved},
    {122, &ClassOf<Fx::SpriteEffect122>, nullptr, &RunningValues},
    {123, &ClassOf<Fx::SpriteEffect123>, &Unchanged},
    {124, &ClassOf<Fx::SpriteEffect124>, nullptr, &RunningValues, EffectCellPath::kSprite, false, EffectCellSprite::kAssignedTexture},
    {133, &ClassOf<Fx::SpriteEffect133>, nullptr},
    {134, &ClassOf<Fx::SpriteEffect134>, &Unchanged},
    {135, &ClassOf<Fx::SpriteEffect135>, &Unchanged},
    {136, &ClassOf<Fx::SpriteEffect136>, &Unchanged},
    {137, &ClassOf<Fx::SpriteEffect137>, &Halved},
    {138, &ClassOf<Fx::SpriteEffect138>, nullptr},
    {139, &ClassOf<Fx::SpriteEffect139>, nullptr, &RunningValues},
    {140, &ClassOf<Fx::SpriteEffect140>, &FirstTexelTinted<EffectTexturePattern::kFlecks>},
    {141, &ClassOf<Fx::SpriteEffect141>, &MagentaGrain141, &OneTexel141},
    // One effect of each family on the UI path, where nothing writes the blend properties: their shaders' defaults
    // draw them.
    {10, &ClassOf<Fx::SpriteEffect010>, &WithoutRed, nullptr, EffectCellPath::kUi},
    {80, &ClassOf<Fx::SpriteEffect080>, &WithoutRed, nullptr, EffectCellPath::kUi},
    {101, &ClassOf<Fx::SpriteEffect101>, &HalfTurnedWhite, nullptr, EffectCellPath::kUi},
    {148, &ClassOf<Fx::SpriteEffect148>, &SparkTinted, nullptr, EffectCellPath::kUi},
    {45, &ClassOf<Fx::SpriteEffect045>, &Halved, nullptr, EffectCellPath::kUi},
    {11, &ClassOf<Fx::SpriteEffect011>, &HalfTurnedCyan, nullptr, EffectCellPath::kUi},
    {102, &ClassOf<Fx::SpriteEffect102>, &Unchanged, nullptr, EffectCellPath::kUi},
    // The two alpha departures on a UI image at alpha 0.25: 50 writes it as it is, 126 its complement.
    {50, &ClassOf<Fx::SpriteEffect050>, &ThreeQuartersOpaque, &QuarterAlpha, EffectCellPath::kUi},
    {126, &ClassOf<Fx::SpriteEffect126>, &QuarterOpaque, &QuarterAlpha, EffectCellPath::kUi},
    // The conditional releases on UI images: their enable installs as usual.
    {57, &ClassOf<Fx::SpriteEffect057>, &Unchanged, nullptr, EffectCellPath::kUi},
    {58, &ClassOf<Fx::SpriteEffect058>, &Unchanged, nullptr, EffectCellPath::kUi},
    {121, &ClassOf<Fx::SpriteEffect121>, &Halved, nullptr, EffectCellPath::kUi},
    {134, &ClassOf<Fx::SpriteEffect134>, &Unchanged, nullptr, EffectCellPath::kUi},
    {135, &ClassOf<Fx::SpriteEffect135>, &Unchanged, nullptr, EffectCellPath::kUi},
    // The two curves on UI images, which evaluate them without the sprite path's null test.
    {61, &ClassOf<Fx::SpriteEffect061>, nullptr, nullptr, EffectCellPath::kUi},
    {138, &ClassOf<Fx::SpriteEffect138>, nullptr, nullptr, EffectCellPath::kUi},
    // A curve wobbling the image's checker, which stands still only without a target.
    {98, &ClassOf<Fx::SpriteEffect098>, nullptr, nullptr, EffectCellPath::kUi},
};

// Clamps before scaling, because a value outside 0 to 1 would otherwise wrap round in the cast to
// a byte. Rounds to the nearest step, with halves going up: 0.5 gives 127.5 and so 128.
uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
}

// The index into this list, with its size as the count, is what the placement functions take.
const std::vector<EffectCell>& EffectCells()
{
    return kEffectCells;
}

// Splits the camera's view, less its margin, into equal slots filled row by row from the top left,
// and returns the centre and side of the square in a slot. A pure function of index and count: the
// drawing and the checking side get the same place if they pass the same two numbers. The index
// must be below the count.
EffectCellPlace EffectCellPlacement(size_t index, size_t count)
{
    const float aspect = static_cast<float>(kStageViewWidth) / static_cast<float>(kStageViewHeight);
    const float halfWidth = kEffectGridHalfHeight * aspect;
    // The column count that brings the slots closest to squares. At an aspect of 16:9, 100 cells
    // give sqrt(177.8) = 13.3, so 13 columns. The lower bound of 1 keeps a count of 0 from causing
    // a division by zero below.
    const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(count) * aspect))));
    // Rounds up, so a partly filled last row still gets its space: 100 cells in 13 columns need
    // (100 + 12) / 13 = 8 rows.
    const int rows = std::max(1, static_cast<int>((count + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns)));
    const float width = 2.0f * halfWidth / static_cast<float>(columns);
    const float height = 2.0f * kEffectGridHalfHeight / static_cast<float>(rows);
    const int column = static_cast<int>(index % static_cast<size_t>(columns));
    const int row = static_cast<int>(index / static_cast<size_t>(columns));
    // Row 0 at the top.
    return EffectCellPlace{-halfWidth + (static_cast<float>(column) + 0.5f) * width,
        kEffectGridHalfHeight - (static_cast<float>(row) + 0.5f) * height, kEffectCellFill * std::min(width, height)};
}

// The same square in pixels, with y0 at the top and y1 at the bottom. Each edge is rounded on its
// own, so widths of cells can differ by a pixel.
EffectCellRect EffectCellRectangle(size_t index, size_t count)
{
    const EffectCellPlace place = EffectCellPlacement(index, count);
    // A unit is half the frame's height; the frame's centre is the camera's axis.
    const double unit = kStageViewHeight / 2.0;
    // World x 0 is the middle column of the frame, and one unit to the right is half the frame's
    // height, not half its width.
    const auto px = [unit](double x) { return static_cast<int>(std::lround(kStageViewWidth / 2.0 + x * unit)); };
    // Pixel rows count downwards while world y grows upwards, hence the minus: y 1 is row 0 and y
    // -1 is the frame's height.
    const auto py = [unit](double y) { return static_cast<int>(std::lround(kStageViewHeight / 2.0 - y * unit)); };
    // The upper edge is passed first, so y0 comes out smaller than y1.
    return EffectCellRect{px(place.x - place.side / 2.0), py(place.y + place.side / 2.0), px(place.x + place.side / 2.0),
        py(place.y - place.side / 2.0)};
}

const std::array<EffectColour, 4>& EffectCellTexels()
{
    return kEffectCellTexels;
}

// The form for cells drawn with the one flat colour. Cells with their own texels need the other
// form once for each texel.
std::array<uint8_t, 4> EffectCellExpectedBytes(const EffectCell& cell)
{
    return EffectCellExpectedBytes(cell, kEffectFlatSpriteColour);
}

// Runs the cell's look on the given texel and blends the outcome over the camera's clear colour by
// its alpha, as the frame would show it.
std::array<uint8_t, 4> EffectCellExpectedBytes(const EffectCell& cell, const EffectColour& texel)
{
    // Four zeros stand for no expectation, not for black; callers tell the two apart by testing
    // the look themselves, as EffectCellsMap does.
    if (cell.exact == nullptr)
        return {0, 0, 0, 0};
    const EffectColour c = cell.exact(texel);
    std::array<uint8_t, 4> bytes{};
    // An opaque result keeps its colour, since the background then counts for nothing; at alpha
    // 0.5 the two count equally.
    for (int channel = 0; channel < 3; ++channel)
        bytes[channel] = Byte(c[channel] * c[3] + kMainCameraBackground[channel] * (1.0f - c[3]));
    // Alpha is added without being multiplied by itself. The background's alpha is 1, so the sum
    // is 1 and the byte 255 for any coverage.
    bytes[3] = Byte(c[3] + kMainCameraBackground[3] * (1.0f - c[3]));
    return bytes;
}

// Writes one line a cell in table order: rectangle, effect number and path, then one of three
// endings. An animating cell has no colour, a cell of one colour has four numbers, and a cell with
// its own texels has sixteen, so a reader must look at the check word before it counts columns.
std::string EffectCellsMap()
{
    std::string map = "# x0\ty0\tx1\ty1\teffect\tpath\tcheck\tr\tg\tb\ta\n";
    for (size_t i = 0; i < kEffectCells.size(); ++i)
    {
        const EffectCell& cell = kEffectCells[i];
        // The count must be the whole table's, also for animating cells, because they take up
        // slots like the others.
        const EffectCellRect rect = EffectCellRectangle(i, kEffectCells.size());
        char line[160];
        // This part is common to all three endings and stops after a tab, ready for the check
        // word. Five integers of at most 11 characters, the path and the tabs stay well within the
        // buffer.
        std::snprintf(line, sizeof(line), "%d\t%d\t%d\t%d\t%d\t%s\t", rect.x0, rect.y0, rect.x1, rect.y1, cell.effect,
            cell.path == EffectCellPath::kUi ? "ui" : "sprite");
        map += line;
        // Tested before the sprite kind, so an animating cell never reaches the calls below, which
        // would give it four zeros as if they were a colour.
        if (cell.exact == nullptr)
        {
            map += "animates\n";
            continue;
        }
        if (cell.sprite == EffectCellSprite::kOwnTexels)
        {
            map += "texels";
            for (const EffectColour& texel : kEffectCellTexels)
            {
                // The look is applied to each texel separately. For an unchanged cell the first
                // four numbers are 200, 150, 100 and 255.
                const std::array<uint8_t, 4> bytes = EffectCellExpectedBytes(cell, texel);
                // The buffer holds one texel's numbers at a time and is added to the map before
                // the next, so the length of the line does not depend on its size.
                std::snprintf(line, sizeof(line), "\t%d\t%d\t%d\t%d", bytes[0], bytes[1], bytes[2], bytes[3]);
                map += line;
            }
            map += "\n";
            continue;
        }
        // Reached by cells that have a look and are not drawn with their own texels; the flat
        // sprite colour is the input.
        const std::array<uint8_t, 4> bytes = EffectCellExpectedBytes(cell);
        std::snprintf(line, sizeof(line), "exact\t%d\t%d\t%d\t%d\n", bytes[0], bytes[1], bytes[2], bytes[3]);
        map += line;
    }
    return map;
}
}
