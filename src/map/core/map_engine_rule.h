// Whether the map's browser may run. The browser draws pictures from tile servers and from
// map files; run by the administrator (root) it cannot use its sandbox. So as root the map
// stays off, unless whoever starts the viewer has switched the browser's sandbox off
// knowingly with QTWEBENGINE_DISABLE_SANDBOX=1 (the web engine's own switch). The viewer
// never switches the sandbox off by itself.
#pragma once

#include <string_view>

namespace quorva {

enum class MapEngineVerdict {
    kAllowed,                 // the browser runs in its sandbox
    kAllowedWithoutSandbox,   // as root, with the sandbox switched off by whoever started it
    kRefusedAsAdministrator,  // as root: the map stays off
};

// administrator: the process runs as root; sandboxSwitch: the value of
// QTWEBENGINE_DISABLE_SANDBOX ("" when unset).
MapEngineVerdict DecideMapEngine(bool administrator, std::string_view sandboxSwitch);

}  // namespace quorva
