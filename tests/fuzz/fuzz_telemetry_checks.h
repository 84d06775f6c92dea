// The invariants every telemetry reader keeps, whatever it was given: fixes marked valid have
// a position in range, times are numbers, and the 100 ms samples can be made from the result
// and indexed.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "container/drive_data_store.h"
#include "container/telemetry/nmea_text.h"
#include "container/telemetry/telemetry.h"

namespace quorva::fuzz {

inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

inline void CheckTelemetry(const Telemetry& t, bool fill = false) {
    for (const TelemetryFix& f : t.gps) {
        if (f.valid) Check(telemetry::PositionInRange(f.lat, f.lon), "a valid fix is in range");
        Check(!std::isinf(f.t), "a fix's time is not infinite");
    }
    for (const TelemetryG& g : t.g)
        Check(!std::isinf(g.t), "a G value's time is not infinite");
    if (!fill) return;
    DriveDataStore store;
    std::string why;
    if (FillDriveDataStore(t, 3.05, SystemTime{}, store, &why)) {
        Check(store.Gps().size() == 31 && store.GSensor().size() == 31, "one record per 100 ms");
        for (const GpsSample& s : store.Gps())
            if (s.valid)
                Check(telemetry::PositionInRange(s.latitude, s.longitude), "records in range");
        store.SetFrameDuration(33.3f);
        Check(store.BuildFrameIndex(92), "the records index frames");
    }
}

}  // namespace quorva::fuzz
