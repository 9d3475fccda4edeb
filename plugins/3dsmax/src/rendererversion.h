// The renderer major the plug-in works with: the live link accepts instances of it alone, and
// baked textures go to its installation's resource folder.
#pragma once

constexpr int kRendererMajor = 11;
