#pragma once
// Registers the internal calls of OrvanEngine.Canvas, CanvasGroup, CanvasRenderer, RectTransformUtility and
// UISystemProfilerApi, and the white texture the UI draws untextured graphics with.
void RegisterUIBindings();
