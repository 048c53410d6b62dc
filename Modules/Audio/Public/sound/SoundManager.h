#pragma once
// Opens the kit's sounds for clips and hands them out through counted handles. Made at the end of
// every successful sound-system start-up and destroyed at its shutdown.
namespace audiokit
{
class System;
}

class SoundManager
{
public:
    explicit SoundManager(audiokit::System* system) : m_System(system) {}
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    audiokit::System* GetSystem() const { return m_System; }

private:
    audiokit::System* m_System;
};
