#include "Modules/Audio/Public/AudioBehaviour.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(AudioBehaviour, nullptr, nullptr, nullptr)
