#pragma once
// The materials the graphics settings make and re-shade for the built-in rendering work, served
// by the materials module.
void InstallGraphicsSettingsMaterials();
