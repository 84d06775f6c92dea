/*
 * Builds the script texts the host runs in the map page. These are the clear-and-load sequence for
 * a recording, and one AddCrashPos call per event pin whose values come from a G sample and its
 * linked GPS fix.
 */
#include "map/core/map_scripts.h"

#include "map/core/fixed_text.h"

namespace quorva {

std::vector<std::string> LoadGridScripts(int recording, bool drawGroup) {
    std::vector<std::string> scripts = {kClearCrashPosScript, kRemoveLineListScript};
    if (drawGroup) scripts.push_back(kCreateLineScript);
    // The recording index goes in as a decimal literal: LoadGridScripts(3, false) gives
    // ClearCrashPos, RemoveLineList, then orbitgrplist.CreateGridLine(3).
    scripts.push_back("orbitgrplist.CreateGridLine(" + std::to_string(recording) + ")");
    return scripts;
}

std::string AddCrashPosScript(const CrashPos& p) {
    const std::string c = ",";
    // Doubles go through FixedSix and ints through std::to_string, joined by commas in the field
    // order of CrashPos.
    return "cplist.AddCrashPos(" + std::to_string(p.icolor) + c + FixedSix(p.levelx) + c +
           FixedSix(p.levely) + c + FixedSix(p.levelz) + c + std::to_string(p.ifile) + c +
           std::to_string(p.igrid) + c + std::to_string(p.ipos) + c + FixedSix(p.lat) + c +
           FixedSix(p.lng) + c + std::to_string(p.valid) + c + FixedSix(p.speed) + c +
           FixedSix(p.direction) + ")";
}

std::optional<CrashPos> EventPinFor(int kind, const GSensorSample* sample, int recording) {
    if (!sample || !sample->linkedGps) return std::nullopt;
    const GpsSample& gps = *sample->linkedGps;
    // A fix counts as missing only when both coordinates are exactly 0; a fix on the equator or on
    // the prime meridian alone still gives a pin.
    if (gps.latitude == 0.0 && gps.longitude == 0.0) return std::nullopt;
    CrashPos out;
    out.icolor = kind;
    out.levelx = sample->g1;
    out.levely = sample->g2;
    out.levelz = sample->g3;
    // ifile is always 0 here; only igrid and ipos locate the event.
    out.ifile = 0;
    out.igrid = recording;
    out.ipos = sample->position;
    out.lat = gps.latitude;
    out.lng = gps.longitude;
    out.valid = gps.valid;
    out.speed = gps.speed;
    out.direction = gps.direction;
    return out;
}

}  // namespace quorva
