// quorva-cli telemetry MOVIE: the GPS and G data of a movie of another maker's camera, read
// from its boxes, tracks or the files beside it. Answers {"family","channel","kind","start",
// "gps":[{"utc","lat","lon","speed_kmh","heading"}],"g":[{"t_s","x","y","z"}]} (positions of
// the fixes that have one; UTC times with milliseconds; G in g, t_s from the movie's start).
// Exit 1 with the reason when the movie has no telemetry.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "container/family_drive_data.h"
#include "container/gps_track.h"
#include "container/telemetry/telemetry.h"
#include "recordings/families/recorder_family.h"

namespace quorva::cli {
namespace {

// The recording's channel, kind and start as its family reads them from the file's name (the
// start from the movie for families whose names carry none). A name no family claims is one
// camera ("other") of normal kind, started when the movie was made.
struct NameFacts {
    std::string_view channel;
    std::string_view kind;
    std::string start;  // "YYYY-MM-DD hh:mm:ss", empty when unknown
};

NameFacts FactsOfName(const std::string& moviePath, TelemetrySource source) {
    std::optional<FamilyName> name =
        FamilyNameOf(moviePath, [&](const std::string&) { return FamilyOfTelemetry(source); });
    if (!name) {
        name = FamilyName{};
        name->channel = Channel::kOther;
    }
    return {ChannelText(name->channel), KindText(name->kind),
            FormatSystemTime(RecordingStartOf(*name, moviePath))};
}

int TelemetryCommand(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
        std::fprintf(stderr, "telemetry: give one MOVIE\n");
        return 2;
    }
    std::string why;
    const std::optional<Telemetry> t = ReadTelemetry(args[0], &why);
    if (!t) {
        std::fprintf(stderr, "telemetry: %s: %s\n", args[0].c_str(), why.c_str());
        return 1;
    }
    const NameFacts facts = FactsOfName(args[0], t->source);
    JsonWriter json;
    json.BeginObject();
    json.Field("family", TelemetrySourceName(t->source));
    json.Field("channel", facts.channel);
    json.Field("kind", facts.kind);
    json.Key("start");
    facts.start.empty() ? json.Null() : json.String(facts.start);
    json.Key("gps").BeginArray();
    for (const TelemetryFix& f : t->gps) {
        if (!f.valid) continue;
        json.BeginObject();
        json.Key("utc");
        if (std::isfinite(f.utc))
            json.String(FormatUtcTime(static_cast<int64_t>(std::llround(f.utc * 1000.0))));
        else
            json.Null();
        json.Field("lat", f.lat);
        json.Field("lon", f.lon);
        json.Field("speed_kmh", f.speedKmh);
        json.Field("heading", f.heading);
        json.EndObject();
    }
    json.EndArray();
    json.Key("g").BeginArray();
    for (const TelemetryG& g : t->g) {
        json.BeginObject();
        json.Field("t_s", g.t);
        json.Field("x", g.x);
        json.Field("y", g.y);
        json.Field("z", g.z);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    std::printf("%s\n", json.str().c_str());
    return 0;
}

const CliCommand kTelemetry("telemetry", "MOVIE", TelemetryCommand);

}  // namespace
}  // namespace quorva::cli
