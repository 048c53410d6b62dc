// Game classes other parts of the game reach before their own behaviour is built: their names, singleton bases and
// the members callers use. A member whose behaviour is still to come logs, once, that it is not supported yet.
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
