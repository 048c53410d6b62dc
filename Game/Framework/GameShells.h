// The framework classes the rest of the game reaches, in one include: the singleton bases, the fader, the listener
// registry, the tap behaviours, the menu binder and the sound controller.
#pragma once
#include "Game/Flow/LevelKinds.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/HelpPages.h"
#include "Game/Framework/ListenerRegistry.h"
#include "Game/Framework/ActivationHelpers.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/Framework/TapBehaviours.h"
#include "Game/Framework/SingletonBehaviour.h"
#include "Game/EffectScripts/ParticleEmissionHelper.h"
#include "Game/Framework/SoundController.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Zorbel/Corlib/List.h"
