/*
 * Update polls the viewer's labels, spawner and crates and logs differences from what it
 * remembered, so the observed objects need not know of it. Its four parts are independent: the
 * shown effect's name, the settings panel, the particle count of a spawned copy, and the crates a
 * blast has moved. The last part records the starting positions on the first update.
 */
#include "Game/Stages/EffectViewerLogger.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {
void LogViewerLine(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(std::string(EffectViewerLogger::Prefix) + text));
}
}  // namespace

void EffectViewerLogger::Update() {
    ++frames;
    Ref<Managed::System::String> name = nameLabel->get_text();
    // Compares text, not references, so a label given an equal string again adds no line.
    if (!Managed::System::String::Equals(name, shownName)) {
        shownName = name;
        LogViewerLine("shows " + (name ? name->ToUtf8() : std::string()));
    }
    // Waits until the frame-rate label has text, then logs both labels once. After that just the
    // maximum is watched, since the frame rate would change too often to log.
    if (!panelLogged && fpsLabel && Managed::System::String::IsNullOrEmpty(fpsLabel->get_text()) == false) {
        panelLogged = true;
        LogViewerLine("panel shows " + fpsLabel->get_text()->ToUtf8() + " and " + maxParticlesLabel->get_text()->ToUtf8());
        shownMaximum = maxParticlesLabel->get_text();
    } else if (panelLogged && !Managed::System::String::Equals(maxParticlesLabel->get_text(), shownMaximum)) {
        // Remembered before logging, so one change gives one line; the system's own maximum is
        // printed beside the label to show whether the edit reached it.
        shownMaximum = maxParticlesLabel->get_text();
        LogViewerLine("panel shows " + shownMaximum->ToUtf8() + ", the effect keeps " +
                      std::to_string(editedSystem->get_main().get_maxParticles()));
    }
    const int32_t spawned = spawner->spawned ? spawner->spawned->get_Count() : 0;
    // A growing count sets the due time, and another spawn before then moves it. With countDelay
    // at 10, a copy seen at 100 is due at 110; one more at 105 makes it 115, and just that newest
    // copy is counted.
    if (spawned > spawnedSeen) countDue = frames + countDelay;
    spawnedSeen = spawned;
    if (frames == countDue) {
        // The last item of the list is taken as the newest copy.
        Ref<ParticleControllerBase> copy = spawner->spawned->get_Item(spawned - 1);
        LogViewerLine("spawned copy " + copy->get_name()->ToUtf8() + " has " + std::to_string(copy->GetParticleCount()) + " particles");
    }
    // Runs once, on the first update, so the crates must be at rest in their places by then.
    if (!struck) {
        struck = Managed::System::Array<bool>::New(crates->Length());
        restingAt = Managed::System::Array<Managed::OrvanEngine::Vector3>::New(crates->Length());
        for (int32_t i = 0; i < crates->Length(); ++i) (*restingAt)[i] = (*crates)[i]->get_transform()->get_position();
    }
    for (int32_t i = 0; i < crates->Length(); ++i) {
        Ref<Managed::OrvanEngine::Rigidbody> crate = (*crates)[i];
        if ((*struck)[i] || !crate) continue;
        // Half a unit from the resting place, in any direction, counts as struck; smaller shifts,
        // such as settling, do not. The flag set next keeps a crate to one line even if it moves
        // on or returns.
        if ((crate->get_transform()->get_position() - (*restingAt)[i]).get_length() < 0.5f) continue;
        (*struck)[i] = true;
        LogViewerLine("blast struck " + crate->get_name()->ToUtf8());
    }
}

ZORBEL_CLASS_BEGIN(EffectViewerLogger, "", "EffectViewerLogger", GameImage)
    ZORBEL_FIELD(nameLabel, zorbel::kPublic)
    ZORBEL_FIELD(spawner, zorbel::kPublic)
    ZORBEL_FIELD(crates, zorbel::kPublic)
    ZORBEL_FIELD(countDelay, zorbel::kPublic)
    ZORBEL_FIELD(fpsLabel, zorbel::kPublic)
    ZORBEL_FIELD(maxParticlesLabel, zorbel::kPublic)
    ZORBEL_FIELD(editedSystem, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterEffectViewerLogger(zorbel::ImageBuilder& b) { b.Add<EffectViewerLogger>(); }

}  // namespace Game
