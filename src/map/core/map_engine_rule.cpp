/*
 * Any non-root process may run the map; root may run it only when the switch is exactly "1", so
 * values such as "true" refuse.
 */
#include "map/core/map_engine_rule.h"

namespace quorva {

MapEngineVerdict DecideMapEngine(bool administrator, std::string_view sandboxSwitch) {
    if (!administrator) return MapEngineVerdict::kAllowed;
    return sandboxSwitch == "1" ? MapEngineVerdict::kAllowedWithoutSandbox
                                : MapEngineVerdict::kRefusedAsAdministrator;
}

}  // namespace quorva
