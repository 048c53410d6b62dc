/*
 * Gives selected particles lights copied from a template light. AssignLightsToNewParticles marks
 * new particles in the buffer's lightSelected bits, and Update later takes an instance for each
 * marked particle and fills in its transform, range, colour and intensity. Instances are reference
 * counted and sit in either the active list or the pool; RecycleLights returns those that nobody
 * but the module holds. RefreshTemplate has to find a light first, since without templateData
 * Update does no more than recycle.
 */
#include "Runtime/ParticleSystem/Modules/LightsModule.h"

#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"

#include <cmath>
#include <cstring>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace lights_module_detail
{
// The float with bits 0x34000001: a 23-bit draw times it can reach exactly 1.0.
constexpr float kDrawScale = 1.1920930e-7f;
// Floor for the emitter scale, so that a zero or NaN scale still gives a positive factor.
constexpr float kMinimumScale = 1e-5f;
constexpr float kDirectionThreshold = 1e-5f;

// The particle as the lights read it: the current size when the system keeps one.
ScriptParticle ReadLightParticle(const ParticleBuffer& buffer, size_t index)
{
    ScriptParticle record;
    buffer.CopyToScriptParticles(&record, 1, static_cast<int>(index));
    if (buffer.usesCurrentSize)
        record.size = buffer.uses3DSize
            ? Vector3f(buffer.currentSize.x[index], buffer.currentSize.y[index], buffer.currentSize.z[index])
            : Vector3f(buffer.currentSize.x[index], buffer.currentSize.x[index], buffer.currentSize.x[index]);
    return record;
}

float EvaluateLightCurve(const MinMaxCurve& curve, float age, uint32_t seed, uint32_t offset)
{
    // Draws a random value just for the kinds that use one. It comes from the particle's seed and
    // a fixed offset, so the factor doesn't flicker between updates.
    const CurveEvalKind kind = SelectCurveKind(CurveStateWord(curve));
    const float random = KindNeedsRandom(kind) ? ParticleRandomReference(seed, offset, 0) : 0.0f;
    return EvaluateCurveReference(kind, curve, age, random);
}

// Rows of M applied to (v, w).
Vector3f TransformByRows(const Matrix4x4f& m, const Vector3f& v, float w)
{
    // With w = 1 the translation column is added, for positions; with w = 0 it drops out, for
    // directions.
    Vector3f out;
    for (int j = 0; j < 3; ++j)
        out[j] = m.Get(j, 3) * w + ((v.x * m.Get(j, 0) + v.y * m.Get(j, 1)) + v.z * m.Get(j, 2));
    return out;
}

bool IsMeshMode(const ParticleBuffer& buffer, const ParticleSystem& system)
{
    // Update uses the answer just for 3D sizes, so the component lookup is skipped otherwise.
    if (!buffer.uses3DSize)
        return false;
    const GameObject* gameObject = system.GetGameObjectPtr();
    const ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    return renderer != nullptr && renderer->Settings().m_RenderMode == kRenderMesh;
}

// A fresh instance: the template's settings, its own count, label and instance ID.
ParticleLightInstance* CreateInstance(const LightSharedSettings& source)
{
    ParticleLightInstance* instance = ORVAN_NEW(ParticleLightInstance, kMemParticles);
    if (instance == nullptr)
        return nullptr;
    CopyLightSharedSettings(*instance, source);
    // The private block was made under the template's label; it follows the instance's.
    if (instance->extraBlock != nullptr && !(instance->memoryLabel == kMemParticles))
    {
        void* block = ORVAN_MALLOC(kMemParticles, kLightExtraBlockSize);
        if (block != nullptr)
            std::memcpy(block, instance->extraBlock, kLightExtraBlockSize);
        // The old block has to be freed under the label it was allocated with, so this comes
        // before memoryLabel is overwritten below.
        ORVAN_FREE(instance->memoryLabel, instance->extraBlock);
        instance->extraBlock = block;
    }
    instance->memoryLabel = kMemParticles;
    // This one reference is the module's own; RecycleLights compares against it.
    instance->refCount.store(1, std::memory_order_relaxed);
    instance->ownerInstanceID = static_cast<int32_t>(NewRunTimeInstanceID());
    instance->previous = instance->next = nullptr;
    return instance;
}

}

// The instance must not be in a list already: its links are overwritten without a look at the old
// neighbours.
void ParticleLightList::PushBack(ParticleLightInstance& instance)
{
    instance.previous = m_Last;
    instance.next = nullptr;
    if (m_Last != nullptr)
        m_Last->next = &instance;
    else
        m_First = &instance;
    m_Last = &instance;
    ++m_Size;
}

// The instance must belong to this list, which isn't checked. At either end, m_First or m_Last
// takes the place of the missing neighbour's link, so a sole element leaves both null.
void ParticleLightList::Unlink(ParticleLightInstance& instance)
{
    (instance.previous != nullptr ? instance.previous->next : m_First) = instance.next;
    (instance.next != nullptr ? instance.next->previous : m_Last) = instance.previous;
    instance.previous = instance.next = nullptr;
    --m_Size;
}

ParticleLightInstance* ParticleLightList::PopFront()
{
    ParticleLightInstance* first = m_First;
    if (first != nullptr)
        Unlink(*first);
    return first;
}

LightsModule::LightsModule(MemLabelId label)
    : rangeCurve(label)
    , intensityCurve(label)
{
    // Seed 0 until the system seeds it.
    randomY = 1u;
    // The same recurrence as in SeedRandom, where a seed of 0 gives 1812433253 · 0 + 1 = 1 for
    // randomY.
    randomZ = 1812433253u * randomY + 1u;
    randomW = 1812433253u * randomZ + 1u;
    Reset();
}

LightsModule::~LightsModule() { ReleaseAll(); }

// Besides restoring the defaults, this gives up the template and every instance in both lists. The
// random state is left as it is.
void LightsModule::Reset()
{
    enabled = false;
    light = 0;
    ratio = 0.0f;
    randomDistribution = true;
    color = true;
    range = true;
    intensity = true;
    ResetModuleCurves({&rangeCurve, &intensityCurve});
    maxLights = 20;
    accumulator = 0.0f;
    ReleaseAll();
    templateLightID = 0;
}

void LightsModule::SeedRandom(const ParticleSystemReadOnlyState& state)
{
    // The + 1 makes randomY 1 when the seed is 0, so the four words are never all zero, a state
    // the xorshift generator could not leave.
    randomX = static_cast<uint32_t>(state.randomSeed);
    randomY = 1812433253u * randomX + 1u;
    randomZ = 1812433253u * randomY + 1u;
    randomW = 1812433253u * randomZ + 1u;
    // Cleared with the seed so that the even distribution also repeats from the same start.
    accumulator = 0.0f;
}

void LightsModule::AssignLightsToNewParticles(ParticleBuffer& buffer, size_t first, size_t newCount)
{
    using namespace lights_module_detail;
    if (!buffer.usesLightSelection)
        buffer.EnableLightSelection();
    // Bounded by the bit count as well as the particle count, so no bit outside the selection is
    // written.
    const size_t count = std::min<size_t>(buffer.GetParticleCount(), buffer.lightSelected.GetBitCount());
    for (size_t i = first; i < count; ++i)
    {
        bool set = false;
        if (randomDistribution)
        {
            // Needed because the test below is <=: a draw of 0 would pass even at ratio 0. The
            // generator doesn't advance in that case.
            if (ratio != 0.0f)
            {
                // One xorshift128 step: the words move down by one and the new one becomes
                // randomW. Its low 23 bits form the draw, and since that can reach 1.0, <= lets a
                // ratio of 1 select every particle.
                uint32_t t = randomX ^ (randomX << 11);
                t ^= t >> 8;
                t ^= randomW ^ (randomW >> 19);
                randomX = randomY;
                randomY = randomZ;
                randomZ = randomW;
                randomW = t;
                set = static_cast<float>(t & 0x7FFFFFu) * kDrawScale <= ratio;
            }
        }
        else if (newCount > 0)
        {
            // At most newCount particles are counted; any after them are left unselected.
            --newCount;
            accumulator = ratio + accumulator;
            if (accumulator >= 1.0f)
            {
                set = true;
                // Keeps the remainder instead of starting from 0. Ratio 0.75 from 0 gives 0.75,
                // 1.5, 1.25, 1.0, so three of four particles are selected and 0 is left.
                accumulator -= 1.0f;
            }
        }
        // Written for false too, which clears a bit left by an earlier particle at this index.
        buffer.lightSelected.Set(i, set);
    }
}

void LightsModule::ReleaseTemplate()
{
    ReleaseLightSharedSettings(templateData);
    templateData = nullptr;
}

void LightsModule::RefreshTemplate()
{
    ReleaseTemplate();
    Object* object = light != 0 ? InstanceIdToObject(light) : nullptr;
    // A damaged or mis-remapped reference may name another class: no template then.
    if (object == nullptr || !object->Is<Light>())
        return;
    Light& templateLight = *static_cast<Light*>(object);
    LightSharedSettings* settings = templateLight.GetLightSettings();
    if (settings == nullptr)
        return;
    // The module holds its own reference until ReleaseTemplate.
    RetainLightSharedSettings(*settings);
    templateData = settings;
    // Instances start as copies of their template's settings and Update rewrites just some of
    // them, so those made from another light are dropped. The same light keeps its active and
    // pooled instances.
    if (templateLight.GetInstanceID() != templateLightID)
    {
        ReleaseList(activeList);
        ReleaseList(pool);
        templateLightID = templateLight.GetInstanceID();
    }
}

// Needs a non-null templateData when the pool is empty. The instance is already in the active list
// when it is returned, before the caller fills it; null means that none could be made.
ParticleLightInstance* LightsModule::TakeInstance()
{
    ParticleLightInstance* instance = pool.PopFront();
    if (instance == nullptr)
        instance = lights_module_detail::CreateInstance(*templateData);
    if (instance != nullptr)
        activeList.PushBack(*instance);
    return instance;
}

void LightsModule::Update(ParticleBuffer& buffer, const ParticleSystem& system, size_t first, size_t end)
{
    using namespace lights_module_detail;
    // Comes first, so that instances freed since the last update can be used again in this one. An
    // instance someone else still holds stays active and is not overwritten.
    RecycleLights();
    if (templateData == nullptr || !buffer.usesLightSelection)
        return;
    const LightSharedSettings& source = *templateData;
    const ParticleSystemState& state = *system.state;
    // Particles simulated in world space are already where the light belongs; the others go
    // through the emitter's matrix.
    const Matrix4x4f m = system.readOnlyState->moveWithTransform == 1 ? kParticleIdentityMatrix : state.localToWorld;
    const Vector3f& es = state.emitterScale;
    // Cube root of the volume, so a scale of (1, 1, 8) counts as 2; fabs lets mirrored axes
    // through.
    float scale = std::pow(std::fabs(es.x * es.y * es.z), 0.33333334f);
    scale = std::isnan(scale) ? kMinimumScale : std::max(kMinimumScale, scale);
    const bool meshMode = IsMeshMode(buffer, system);
    const bool point = source.type == kLightPoint;
    const float baseRange = source.GetEffectiveRange();
    const ParticleSystemModules& modules = *system.modules;
    end = std::min<size_t>({end, buffer.GetParticleCount(), buffer.lightSelected.GetBitCount()});
    for (size_t i = first; i < end; ++i)
    {
        if (!buffer.lightSelected.Test(i))
            continue;
        ParticleLightInstance* instance = TakeInstance();
        // When no instance can be had, the remaining particles go without a light in this update.
        if (instance == nullptr)
            return;
        const ScriptParticle particle = ReadLightParticle(buffer, i);
        const Vector3f p = TransformByRows(m, particle.position, 1.0f);
        // A point light shines alike in all directions, so the rotation is left alone.
        if (point)
            instance->lightToWorld.SetTranslate(p);
        else
        {
            Vector3f d = particle.velocity + particle.moduleVelocity;
            const float length = Magnitude(d);
            // A particle almost at rest has no usable direction, and dividing by its length could
            // give NaN; +x stands in.
            d = length > kDirectionThreshold ? d / length : Vector3f(1.0f, 0.0f, 0.0f);
            const Vector3f direction = TransformByRows(m, d, 0.0f);
            Quaternionf rotation = Quaternionf::identity();
            // A degenerate direction fails both ups: identity then.
            if (!LookRotationToQuaternion(direction, Vector3f(0.0f, 1.0f, 0.0f), &rotation) &&
                !LookRotationToQuaternion(direction, Vector3f(1.0f, 0.0f, 0.0f), &rotation))
                rotation = Quaternionf::identity();
            instance->lightToWorld.SetTR(p, rotation);
        }
        if (!instance->lightToWorld.InvertAffine(instance->worldToLight))
            instance->worldToLight.SetIdentity();

        // Runs from 0 at birth to 1 at death: 4 s left of 5 s gives 0.2. A zero lifetime counts as
        // age 0 to avoid the division.
        const float age = particle.startLifetime == 0.0f ? 0.0f : (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime;
        const float rangeFactor = EvaluateLightCurve(rangeCurve, age, particle.randomSeed, kLightsRangeCurveOffset);
        const float intensityFactor = EvaluateLightCurve(intensityCurve, age, particle.randomSeed, kLightsIntensityCurveOffset);

        instance->color = source.color;
        instance->intensity = intensityFactor * source.intensity;
        if (color || intensity)
        {
            const uint32_t c = ParticleLightColor(modules, particle);
            // Red is the lowest byte and alpha the highest: 0xFF0000FF is opaque red.
            if (color)
                instance->color = ColorRGBAf(float(c & 0xFFu) / 255.0f, float((c >> 8) & 0xFFu) / 255.0f, float((c >> 16) & 0xFFu) / 255.0f,
                    float(c >> 24) / 255.0f);
            // Alpha dims the light: intensity 2 with alpha 51 gives 2 · 51 / 255 = 0.4.
            if (intensity)
                instance->intensity = (instance->intensity * float(c >> 24)) / 255.0f;
        }

        float lightRange = (scale * rangeFactor) * baseRange;
        if (range)
        {
            const Vector3f& s = particle.size;
            // One size stands for the axes: the cube root of the volume for meshes, else the
            // geometric mean of x and y, so (4, 1) counts as 2.
            const float size = buffer.uses3DSize ? (meshMode ? std::pow(s.x * s.y * s.z, 0.33333334f) : std::sqrt(s.x * s.y)) : s.x;
            lightRange = (scale * rangeFactor) * (size * baseRange);
        }
        instance->range = lightRange;
        // Area lights read their range from the area range.
        if (IsAreaLightType(source.type))
            instance->areaRange = lightRange;

        // Copied at every update, so a reused instance follows later changes of these template
        // settings.
        instance->type = source.type;
        instance->cullingMask = source.cullingMask;
        instance->spotAngle = source.spotAngle;
        instance->shadows = source.shadows;
        instance->cookie = source.cookie;
        instance->cookieTexture = source.cookieTexture;
        instance->drawHalo = source.drawHalo;
        instance->colorTemperature = source.colorTemperature;
        instance->useColorTemperature = source.useColorTemperature;
    }
}

void LightsModule::RecycleLights()
{
    for (ParticleLightInstance* instance = activeList.First(); instance != nullptr;)
    {
        // Read before Unlink and PushBack, which both rewrite the instance's links.
        ParticleLightInstance* next = instance->next;
        // A count of 1 is the module's own reference, so nobody else is still using the instance.
        if (instance->refCount.load(std::memory_order_acquire) == 1)
        {
            activeList.Unlink(*instance);
            pool.PushBack(*instance);
        }
        instance = next;
    }
}

void LightsModule::ReleaseList(ParticleLightList& list)
{
    // Taken out of the list before its reference is dropped, as the release may free it along with
    // its links.
    while (ParticleLightInstance* instance = list.PopFront())
        ReleaseLightSharedSettings(instance);
}

// templateLightID stays as it is here; Reset clears it afterwards.
void LightsModule::ReleaseAll()
{
    ReleaseTemplate();
    ReleaseList(activeList);
    ReleaseList(pool);
}

// The reference holds until the array next grows or reallocates.
CulledLight& AppendVisibleLightEntry(dynamic_array<CulledLight>& lights)
{
    lights.push_back(CulledLight());
    return lights.back();
}

// The order matters: the colour module works on the particle's own colour and colour-by-speed on
// that result. With both disabled the particle's colour comes back unchanged.
uint32_t ParticleLightColor(const ParticleSystemModules& modules, const ScriptParticle& particle)
{
    ColorRGBA32 color(particle.color);
    if (modules.color.enabled)
        ColorModuleEvaluateParticle(modules.color, particle, color);
    if (modules.colorBySpeed.enabled)
        ColorBySpeedModuleApplyToParticleColor(modules.colorBySpeed, particle, color);
    return color.rgba;
}
