/*
 * Rebuilds the set of link lines from the current particles, at most once per frame. Start caches
 * the system, its main module and the transform that new lines hang under. LateUpdate then trims
 * the pool to the budget, leaves early when hidden or when the interval has not passed, and
 * otherwise lets DrawLinks fill the pool from index 0. DrawLinks returns how many lines it used,
 * and LateUpdate switches off those beyond that count. The particle, position, colour and size
 * arrays share one index per particle.
 */
#include "Game/EffectScripts/ParticleLinkLines.h"

#include "Game/EffectScripts/ParticleFields.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Vector3;

void ParticleLinkLines::ctor() {
    linkDistance = 1.0f;
    linksPerParticle = 5;
    lineBudget = 100;
    // The blends run from the template at 0 to the particle at 1. A template width of 0.1 and a
    // particle size of 0.5 give 0.1 + 0.4 * 0.125 = 0.15, while colour and alpha come wholly from
    // the particle by default.
    sizeBlend = 0.125f;
    colourBlend = 1.0f;
    alphaBlend = 1.0f;
    lines = zorbel::New<Managed::System::Collections::Generic::List<Ref<LineRenderer>>>();
    MonoBehaviour::ctor();
}

void ParticleLinkLines::Start() {
    particleSystem = GetComponent<ParticleSystem>();
    mainModule = particleSystem->get_main();
    ownTransform = get_transform();
}

// LateUpdate does not run on a disabled component, so the last drawn lines would otherwise stay on
// screen. They remain in the pool, and DrawLinks enables them again.
void ParticleLinkLines::OnDisable() {
    for (int32_t i = 0; i < lines->get_Count(); ++i) lines->get_Item(i)->set_enabled(false);
}

void ParticleLinkLines::LateUpdate() {
    // A lowered budget destroys the surplus lines, visible or not.
    int32_t count = lines->get_Count();
    if (count > lineBudget) {
        // A negative budget counts as 0, so the loop never goes below index 0. With 100 lines and
        // a budget of 30 it removes 99 down to 30; going backward takes the last entry each time
        // and leaves the lower indices unchanged.
        const int32_t keep = lineBudget > 0 ? lineBudget : 0;
        for (int32_t k = count - 1; k >= keep; --k) {
            Managed::OrvanEngine::Object::Destroy(lines->get_Item(k)->get_gameObject());
            lines->RemoveAt(k);
        }
        count = keep;
    }
    // This return comes before the timer, so hidden time does not count toward the interval.
    if (!updateWhenHidden && !isVisible) return;
    const int32_t max = mainModule.get_maxParticles();
    // The four arrays are replaced together, which is why testing one length is enough. They grow
    // but do not shrink, so they may be longer than the live particle count.
    if (!particles || particles->Length() < max) {
        particles = Managed::System::Array<ParticleSystem::Particle>::New(max);
        positions = Managed::System::Array<Vector3>::New(max);
        colours = Managed::System::Array<Color>::New(max);
        sizes = Managed::System::Array<float>::New(max);
    }
    timer += Managed::OrvanEngine::Time::get_deltaTime();
    // An interval of 0 redraws every frame. The timer restarts from 0 without carrying the excess:
    // at 0.04 s per frame, an interval of 0.1 gives a redraw every third frame, or 0.12 s.
    if (timer < interval) return;
    timer = 0.0f;
    // DrawLinks needs at least one link per particle, because it compares the link count for
    // equality after adding one, so a limit of 0 would never match. Skipping it yields 0, and the
    // loop below turns the whole pool off.
    const int32_t used = linksPerParticle < 1 || lineBudget < 1 ? 0 : DrawLinks();
    for (int32_t k = used; k < lines->get_Count(); ++k) {
        Ref<LineRenderer> line = lines->get_Item(k);
        if (line->get_enabled()) line->set_enabled(false);
    }
}

int32_t ParticleLinkLines::DrawLinks() {
    particleSystem->GetParticles(particles);
    const int32_t n = particleSystem->get_particleCount();
    // The template is read again on each draw, so changes to its colours or widths show at the
    // next redraw.
    const Color cs0 = linePrototype->get_startColor();
    const Color ce0 = linePrototype->get_endColor();
    const float ws0 = linePrototype->get_startWidth() * linePrototype->get_widthMultiplier();
    const float we0 = linePrototype->get_endWidth() * linePrototype->get_widthMultiplier();
    for (int32_t i = 0; i < n; ++i) {
        ParticleSystem::Particle& particle = (*particles)[i];
        (*positions)[i] = particle.m_Position;
        (*colours)[i] = particleSystem->GetParticleCurrentColor(particle).ToColor();
        (*sizes)[i] = particleSystem->GetParticleCurrentSize(particle);
    }
    // Comparing squares saves a root per pair, and a pair at exactly linkDistance is still joined.
    // Distances use the positions as the system reports them, before the mapping to world space.
    const float d2max = linkDistance * linkDistance;
    // Raises the not-supported error before any line is set when there is a particle to place.
    SimulationPlacement placement;
    if (n > 0) placement = SimulationPlacement::Read(particleSystem, mainModule);
    const auto world = [&](int32_t i) { return placement.IsWorld() ? (*positions)[i] : placement.ToWorld((*positions)[i]); };
    int32_t used = 0;
    for (int32_t i = 0; i < n && used < lineBudget; ++i) {
        const Color cs = Color::LerpUnclamped(cs0, (*colours)[i], colourBlend);
        const float as = Mathf::LerpUnclamped(cs0.a, (*colours)[i].a, alphaBlend);
        const float wi = Mathf::LerpUnclamped(ws0, (*sizes)[i], sizeBlend);
        int32_t links = 0;
        // Starting at i + 1 visits each pair once: three particles in reach of one another give
        // 0-1, 0-2 and 1-2. The link limit counts lines begun at i, so a particle may also be the
        // far end of earlier ones.
        for (int32_t j = i + 1; j < n; ++j) {
            if (((*positions)[i] - (*positions)[j]).get_squaredLength() > d2max) continue;
            // The pool grows by one clone just when it runs out, so index used is valid on the
            // next line.
            if (used == lines->get_Count())
                lines->Add(Managed::OrvanEngine::Object::Instantiate<LineRenderer>(linePrototype, ownTransform, false));
            Ref<LineRenderer> line = lines->get_Item(used);
            line->set_enabled(true);
            line->SetPosition(0, world(i));
            line->SetPosition(1, world(j));
            // Alpha has its own blend factor, so it replaces the one that the colour blend
            // produced.
            line->set_startColor(Color{cs.r, cs.g, cs.b, as});
            const Color ce = Color::LerpUnclamped(ce0, (*colours)[j], colourBlend);
            const float ae = Mathf::LerpUnclamped(ce0.a, (*colours)[j].a, alphaBlend);
            line->set_endColor(Color{ce.r, ce.g, ce.b, ae});
            line->set_startWidth(wi);
            line->set_endWidth(Mathf::LerpUnclamped(we0, (*sizes)[j], sizeBlend));
            ++used;
            ++links;
            // The break leaves the inner loop; when the budget is spent, the outer condition then
            // ends the search too.
            if (links == linksPerParticle || used == lineBudget) break;
        }
    }
    return used;
}

ZORBEL_CLASS_BEGIN(ParticleLinkLines, "", "ParticleLinkLines", GameImage)
    ZORBEL_FIELD(linkDistance, zorbel::kPublic)
    ZORBEL_FIELD(linksPerParticle, zorbel::kPublic)
    ZORBEL_FIELD(lineBudget, zorbel::kPublic)
    ZORBEL_FIELD(sizeBlend, zorbel::kPublic)
    ZORBEL_FIELD(colourBlend, zorbel::kPublic)
    ZORBEL_FIELD(alphaBlend, zorbel::kPublic)
    ZORBEL_FIELD(particleSystem, zorbel::kPrivate)
    ZORBEL_FIELD(particles, zorbel::kPrivate)
    ZORBEL_FIELD(positions, zorbel::kPrivate)
    ZORBEL_FIELD(colours, zorbel::kPrivate)
    ZORBEL_FIELD(sizes, zorbel::kPrivate)
    ZORBEL_FIELD(mainModule, zorbel::kPrivate)
    ZORBEL_FIELD(linePrototype, zorbel::kPublic)
    ZORBEL_FIELD(lines, zorbel::kPrivate)
    ZORBEL_FIELD(ownTransform, zorbel::kPrivate)
    ZORBEL_FIELD(interval, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPrivate)
    ZORBEL_FIELD(updateWhenHidden, zorbel::kPublic)
    ZORBEL_FIELD(isVisible, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)
    ZORBEL_METHOD(OnBecameVisible, zorbel::kPrivate)
    ZORBEL_METHOD(OnBecameInvisible, zorbel::kPrivate)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterParticleLinkLines(zorbel::ImageBuilder& b) { b.Add<ParticleLinkLines>(); }

}  // namespace Game
