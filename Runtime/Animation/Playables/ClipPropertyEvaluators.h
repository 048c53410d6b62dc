#pragma once
// How the animation interface makes the evaluators that drive a managed object's fields from a clip's float
// curves: the evaluators live with the playables, so this layer installs the factory with the Animator passes.
void InstallClipPropertyEvaluators();
void RemoveClipPropertyEvaluators();
