#pragma once
// Internal calls of the managed text classes: the text generator's results, the text mesh's text
// and colour, and the screen text's text.
void RegisterTextGeneratorBindings();
void RegisterTextComponentBindings();
