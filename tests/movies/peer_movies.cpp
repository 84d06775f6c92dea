/*
 * Builds a fixed table of test movies and makes them on demand in one folder, then asks ffprobe
 * and ffmpeg about any movie. Each entry is an ffmpeg argument string with an {OUT} and sometimes
 * a {SRC} placeholder, an optional source movie and an optional byte patch. EnsurePeerMovies
 * trusts the folder only while its stamp file matches a stamp computed from the table; otherwise
 * MakePeerMovies rebuilds everything in table order, so a movie made from another must come after
 * it. The patches walk the file's top-level boxes and rewrite bytes in place. Every tool runs
 * through a shell via popen, so paths pass through Quote.
 */
#include "peer_movies.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace quorva::peers {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Name of the file in the movie folder whose first line holds TableStamp; it is written only after
// every movie is made.
constexpr const char* kStamp = "complete";
// Encoder arguments shared by most H.264 entries.
constexpr const char* kX264 = " -c:v libx264 -preset veryfast -pix_fmt yuv420p";

// A test picture whose hue turns 40 degrees a frame, so that every frame differs from its
// neighbours all over the picture; the smallest pictures are one colour.
std::string Picture(int w, int h, const std::string& rate, double seconds) {
    // Example: Picture(320, 240, "25", 4.0) gives -f lavfi -i
    // 'testsrc2=s=320x240:r=25:d=4,hue=h=40*n', since the stream prints 4.0 as 4.
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    std::ostringstream d;
    d << seconds;
    // testsrc2 draws even sizes only: small and odd pictures are one colour.
    const bool tiny = w < 16 || h < 16 || w % 2 != 0 || h % 2 != 0;
    // The tiny branch also adds a format=yuv444p step ahead of the hue filter; sizes of 16 or more
    // on both sides with even sides use testsrc2.
    const std::string source = tiny ? "color=c=0xC03030:" : "testsrc2=";
    return "-f lavfi -i '" + source + "s=" + size + ":r=" + rate + ":d=" + d.str() +
           (tiny ? ",format=yuv444p" : "") + ",hue=h=40*n'";
}

// A 48 kHz sine tone lasting the given seconds, added as a second lavfi input.
std::string Sound(double seconds) {
    std::ostringstream d;
    d << seconds;
    return " -f lavfi -i 'sine=f=440:r=48000:d=" + d.str() + "'";
}

// Every sized movie is marked oddSize and named from its sides, for example size_427x241.mp4; the
// caller picks the pixel format, and yuv444p is passed for the odd-sided ones.
PeerMovie Sized(int w, int h, const std::string& pixels, const std::string& rate, double seconds) {
    PeerMovie m;
    m.name = "size_" + std::to_string(w) + "x" + std::to_string(h) + ".mp4";
    m.make = Picture(w, h, rate, seconds) + " -c:v libx264 -preset veryfast -pix_fmt " + pixels +
             " {OUT}";
    m.oddSize = true;
    return m;
}

// Movies are made in this order, and stream_copy_cut and cut_in_half read their source from the
// folder, so h264_bframes and moov_at_start must stay ahead of them. The add helper leaves from
// empty and the patch at kNone unless told otherwise.
std::vector<PeerMovie> BuildTable() {
    std::vector<PeerMovie> t;
    auto add = [&](std::string name, std::string make, std::string from = "",
                   Patch patch = Patch::kNone) {
        PeerMovie m;
        m.name = std::move(name);
        m.make = std::move(make);
        m.from = std::move(from);
        m.patch = patch;
        t.push_back(std::move(m));
    };
    add("h264_bframes.mp4", Picture(320, 240, "25", 4.0) + kX264 + " -bf 3 -g 12 {OUT}");
    add("h264_gop300.mp4", Picture(160, 96, "60", 5.5) + kX264 +
                               " -bf 2 -g 300 -keyint_min 300 -sc_threshold 0 {OUT}");
    add("intra_59.94.mp4", Picture(320, 180, "60000/1001", 2.2) + kX264 + " -g 1 {OUT}");
    add("rate_23.976.mp4", Picture(320, 180, "24000/1001", 2.3) + kX264 + " {OUT}");
    add("rate_29.97.mp4", Picture(320, 180, "30000/1001", 2.2) + kX264 + " {OUT}");
    add("hevc_8bit.mp4", Picture(320, 240, "25", 2.2) +
                             " -c:v libx265 -preset ultrafast -x265-params log-level=error"
                             " -pix_fmt yuv420p -tag:v hvc1 {OUT}");
    add("hevc_10bit.mp4", Picture(320, 240, "25", 2.2) +
                              " -c:v libx265 -preset ultrafast -x265-params log-level=error"
                              " -pix_fmt yuv420p10le -tag:v hvc1 {OUT}");
    add("mjpeg.mov", Picture(320, 240, "25", 2.2) + " -c:v mjpeg -q:v 3 {OUT}");
    // Two testsrc2 inputs, 30 and then 15 frames a second, are joined into one stream; -fps_mode
    // vfr keeps both rates' timestamps and -bf 0 turns off B-frames.
    add("vfr_30_then_15.mp4",
        "-f lavfi -i 'testsrc2=s=320x240:r=30:d=1.2' -f lavfi -i 'testsrc2=s=320x240:r=15:d=1.2'"
        " -filter_complex '[0][1]concat=n=2:v=1,hue=h=40*n' -fps_mode vfr" +
            std::string(kX264) + " -bf 0 {OUT}");
    // Picture sizes: a few frames each (one a second: a recording of 2 s or less is too short
    // for the viewer); odd sides need 4:4:4 pictures.
    t.push_back(Sized(1, 1, "yuv444p", "1", 3));
    t.push_back(Sized(2, 2, "yuv420p", "1", 3));
    t.push_back(Sized(4, 4, "yuv420p", "1", 3));
    t.push_back(Sized(6, 6, "yuv420p", "1", 3));
    t.push_back(Sized(12, 8, "yuv420p", "1", 3));
    t.push_back(Sized(30, 16, "yuv420p", "1", 3));
    t.push_back(Sized(62, 34, "yuv420p", "1", 3));
    t.push_back(Sized(426, 240, "yuv420p", "1", 3));
    t.push_back(Sized(427, 241, "yuv444p", "1", 3));
    t.push_back(Sized(1922, 1082, "yuv420p", "1", 3));
    // At rate 1 for 3 s the smaller sizes get 3 frames each; this one runs at rate 2 for 2.5 s, so
    // it gets 5.
    t.push_back(Sized(4096, 2160, "yuv420p", "2", 2.5));
    // Encoded like the others; kRotate90 later writes the turn into the track header.
    add("rotation_90.mp4", Picture(320, 180, "25", 2.2) + kX264 + " {OUT}", "", Patch::kRotate90);
    add("moov_at_end.mp4", Picture(320, 240, "25", 2.2) + kX264 + " {OUT}");
    add("moov_at_start.mp4",
        Picture(320, 240, "25", 5.0) + kX264 + " -bf 2 -g 25 -movflags +faststart {OUT}");
    add("fragmented.mp4", Picture(320, 240, "25", 2.4) + kX264 +
                              " -bf 2 -g 12 -movflags frag_keyframe+empty_moov+default_base_moof"
                              " {OUT}");
    add("wide_box.mov", Picture(320, 240, "25", 2.2) + kX264 + " {OUT}");
    add("audio_first.mp4", Picture(192, 108, "25", 2.4) + Sound(2.4) +
                               " -map 1:a -map 0:v -c:a aac" + kX264 + " {OUT}");
    add("audio_longer.mp4", Picture(192, 108, "25", 2.2) + Sound(3.5) +
                                " -map 0:v -map 1:a -c:a aac" + kX264 + " {OUT}");
    // Copies about 2.4 s starting 1.1 s into h264_bframes.mp4 without re-encoding.
    add("stream_copy_cut.mp4", "-ss 1.1 -i {SRC} -t 2.4 -c copy {OUT}", "h264_bframes.mp4");
    add("mdat_64bit.mp4", Picture(320, 240, "25", 2.2) + kX264 + " {OUT}", "", Patch::kMdat64);
    add("no_ftyp.mov", Picture(320, 240, "25", 2.2) + kX264 + " {OUT}", "", Patch::kNoFtyp);
    // Remuxed with the index moved to the front, then kCutInHalf truncates the file to half its
    // bytes, so the index survives while part of the media data is gone.
    add("cut_in_half.mp4", "-i {SRC} -c copy -movflags +faststart {OUT}", "moov_at_start.mp4",
        Patch::kCutInHalf);
    return t;
}

// The search resumes after the inserted text, so a replacement that contains what it replaces is
// not rescanned. For example, Quote's ' to '\'' runs once per quote and ends.
std::string Replace(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

// Opened at the end so tellg gives the size; the buffer is sized to it and the read succeeds only
// if every byte arrives.
bool ReadFile(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    out.resize(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size())));
}

// Truncates any existing file; the result is the stream state after the write.
bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Big-endian read; the caller ensures at + 3 is in range. Bytes 00 00 01 08 give 264.
uint32_t Be32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

void PutBe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A plain box walker of our own for the patches (32-bit sizes; ffmpeg writes no others in
// these small movies).
struct Box {
    std::string type;
    size_t start = 0;
    size_t size = 0;
};

// Walks sibling boxes from from to to by their 32-bit sizes. The walk stops at a size below 8
// (which covers the 0 and 1 forms) or at one that runs past to, so later boxes are then left out.
std::vector<Box> Boxes(const Bytes& b, size_t from, size_t to) {
    std::vector<Box> out;
    while (from + 8 <= to) {
        const size_t size = Be32(b, from);
        if (size < 8 || size > to - from) break;
        out.push_back({std::string(b.begin() + from + 4, b.begin() + from + 8), from, size});
        from += size;
    }
    return out;
}

// The pointer points into boxes and is only valid while that vector lives.
const Box* Find(const std::vector<Box>& boxes, const std::string& type) {
    for (const Box& x : boxes)
        if (x.type == type) return &x;
    return nullptr;
}

// Children begin after the 8-byte size and type header, which fits plain containers such as moov,
// trak and mdia.
std::vector<Box> Inside(const Bytes& b, const Box& box) {
    return Boxes(b, box.start + 8, box.start + box.size);
}

bool ApplyPatch(const std::string& path, Patch patch, std::string* why) {
    if (patch == Patch::kNone) return true;
    if (patch == Patch::kCutInHalf) {
        std::error_code ec;
        // Integer halving, so a file of 1001 bytes keeps 500.
        fs::resize_file(path, fs::file_size(path, ec) / 2, ec);
        return !ec;
    }
    Bytes b;
    if (!ReadFile(path, b)) return false;
    const std::vector<Box> top = Boxes(b, 0, b.size());
    if (patch == Patch::kNoFtyp) {
        // Only a file that opens with ftyp is patched; keeping the size and changing the type to
        // free leaves every other offset where it was.
        if (top.empty() || top[0].type != "ftyp") return false;
        std::copy_n("free", 4, b.begin() + 4);
    } else if (patch == Patch::kMdat64) {
        // ffmpeg leaves an 8-byte "free" box before the media data for this form.
        size_t i = 1;
        // The search starts at 1, so the box before mdat always exists to be checked.
        while (i < top.size() && top[i].type != "mdat")
            ++i;
        // The 8-byte box ahead of mdat plus mdat's own 8-byte header give the 16 bytes a 64-bit
        // header needs.
        if (i >= top.size() || top[i - 1].size != 8) {
            if (why) *why = "no room for a 64-bit media data header";
            return false;
        }
        // The new box starts 8 bytes earlier. An mdat of 1000 bytes becomes one of 1008 with size
        // field 1, type mdat and a 64-bit length written over the old header, so the media bytes
        // keep their file offsets.
        const uint64_t size = top[i].size + 8;
        const size_t at = top[i - 1].start;
        PutBe32(b, at, 1);
        std::copy_n("mdat", 4, b.begin() + at + 4);
        PutBe32(b, at + 8, static_cast<uint32_t>(size >> 32));
        PutBe32(b, at + 12, static_cast<uint32_t>(size));
    } else if (patch == Patch::kRotate90) {
        const Box* moov = Find(top, "moov");
        if (!moov) return false;
        bool done = false;
        for (const Box& trak : Inside(b, *moov)) {
            if (trak.type != "trak" || done) continue;
            // The child lists are held in named vectors because Find returns pointers into them.
            const auto parts = Inside(b, trak);
            const Box* mdia = Find(parts, "mdia");
            const Box* tkhd = Find(parts, "tkhd");
            const std::vector<Box> media = mdia ? Inside(b, *mdia) : std::vector<Box>{};
            const Box* hdlr = Find(media, "hdlr");
            // The handler type sits 16 bytes into hdlr, after size, type, version with flags, and
            // a 4-byte predefined field. Only the first video track is patched.
            if (!tkhd || !hdlr ||
                std::string(b.begin() + hdlr->start + 16, b.begin() + hdlr->start + 20) != "vide")
                continue;
            // A version 1 tkhd has 64-bit times and duration, so its matrix starts 52 bytes after
            // the version byte, against 40 for version 0.
            const size_t matrix = tkhd->start + 8 + (b[tkhd->start + 8] == 1 ? 52 : 40);
            // The nine matrix entries are 16.16 fixed point, except the last column's, which are
            // 2.30; 0x10000 and 0xFFFF0000 are plus and minus one, and 0x40000000 is one in 2.30.
            const uint32_t m[9] = {0, 0x10000, 0, 0xFFFF0000u, 0, 0, 0, 0, 0x40000000};
            for (int k = 0; k < 9; ++k)
                PutBe32(b, matrix + 4 * k, m[k]);
            done = true;
        }
        if (!done) return false;
    }
    return WriteFile(path, b);
}

}  // namespace

// Declared here because TableStamp below uses the table before its definition.
const std::vector<PeerMovie>& PeerMovieTable();

namespace {

// The stamp of a folder made from this table: its size and a hash of its entries.
std::string TableStamp() {
    std::string all;
    for (const PeerMovie& m : PeerMovieTable())
        all += m.name + "|" + m.make + "|" + m.from + "|" +
               std::to_string(static_cast<int>(m.patch)) + "\n";
    // Any change to a name, command, source or patch changes the stamp, so HoldsPeerMovies fails
    // and the folder is rebuilt.
    return std::to_string(PeerMovieTable().size()) + " " +
           std::to_string(std::hash<std::string>{}(all));
}

}  // namespace

const std::vector<PeerMovie>& PeerMovieTable() {
    // Built once, on the first call; later calls and the pointers from FindPeerMovie refer to this
    // same vector.
    static const std::vector<PeerMovie> table = BuildTable();
    return table;
}

const PeerMovie* FindPeerMovie(const std::string& name) {
    for (const PeerMovie& m : PeerMovieTable())
        if (m.name == name) return &m;
    return nullptr;
}

std::string PeerMovieFolder() {
    // A set but empty variable counts as unset.
    if (const char* env = std::getenv("QUORVA_PEER_MOVIES"); env && *env) return env;
    return QUORVA_PEER_MOVIES_DEFAULT;
}

std::string PeerMoviePath(const std::string& name) {
    return PeerMovieFolder() + "/" + name;
}

// Everything in the folder is deleted first, so each call makes every movie again. The stamp is
// written last, so a failed run leaves no stamp and the next EnsurePeerMovies starts over.
bool MakePeerMovies(const std::string& folder, std::string* why) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) {
        if (why) *why = "cannot make " + folder;
        return false;
    }
    for (const PeerMovie& m : PeerMovieTable()) {
        const std::string out = folder + "/" + m.name;
        std::string command = "ffmpeg -nostdin -v error -y " + m.make;
        // {OUT} is replaced before {SRC}; for entries without a source, {SRC} would become the
        // folder path with a slash, but their commands contain no {SRC}.
        command = Replace(command, "{OUT}", Quote(out));
        command = Replace(command, "{SRC}", Quote(folder + "/" + m.from));
        if (!RunCommand(command + " 2>&1") || !ApplyPatch(out, m.patch, why)) {
            // Keeps a reason ApplyPatch already gave, such as the 64-bit header one, and otherwise
            // reports the command that failed.
            if (why && why->empty()) *why = "cannot make " + m.name + ": " + command;
            return false;
        }
    }
    std::ofstream(folder + "/" + kStamp) << TableStamp() << "\n";
    return true;
}

// Compares only the stamp line; it does not check that the movie files are there.
bool HoldsPeerMovies(const std::string& folder) {
    std::ifstream in(folder + "/" + kStamp);
    std::string stamp;
    return std::getline(in, stamp) && stamp == TableStamp();
}

bool EnsurePeerMovies(std::string* why) {
    const std::string folder = PeerMovieFolder();
    return HoldsPeerMovies(folder) || MakePeerMovies(folder, why);
}

// All output is read before pclose, so a child writing a lot never blocks on a full pipe. Standard
// error is captured only when the command redirects it, as the callers here do with 2>&1. A child
// killed by a signal fails the WIFEXITED test.
bool RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output) *output = std::move(text);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HaveTool(const std::string& name) {
    // The shell's command -v exits with 0 only when the name resolves.
    return RunCommand("command -v " + name + " >/dev/null 2>&1");
}

std::string Quote(const std::string& s) {
    // Closes the quote, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    return "'" + Replace(s, "'", "'\\''") + "'";
}

// Each key=value output line of the first video stream becomes one entry; on a failed run the map
// is empty. The rotation key appears only when the stream has rotation side data.
std::map<std::string, std::string> ProbeVideo(const std::string& movie) {
    std::map<std::string, std::string> facts;
    std::string out;
    if (!RunCommand("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                    "stream=width,height,nb_read_frames,avg_frame_rate,duration:"
                    "stream_side_data=rotation -of default=nw=1 " +
                        Quote(movie),
                    &out))
        return facts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return facts;
}

// 30000/1001 gives about 29.97, a zero denominator gives 0, and text without a slash is parsed
// directly; stod throws on text that is not a number.
double Rate(const std::string& fraction) {
    const auto slash = fraction.find('/');
    if (slash == std::string::npos) return std::stod(fraction);
    const double den = std::stod(fraction.substr(slash + 1));
    return den == 0 ? 0 : std::stod(fraction.substr(0, slash)) / den;
}

bool DecodeFrames(const std::string& movie, const std::vector<int64_t>& numbers, PeerFrames& out,
                  std::string* why) {
    const auto facts = ProbeVideo(movie);
    if (!facts.count("width") || !facts.count("height")) {
        if (why) *why = "ffprobe cannot read " + movie;
        return false;
    }
    out.width = std::stoi(facts.at("width"));
    out.height = std::stoi(facts.at("height"));
    // ffmpeg turns rotated pictures upright when decoding by default, so for a rotation of 90 or
    // -90 degrees the decoded frames have the sides swapped.
    if (facts.count("rotation") && std::abs(std::stoi(facts.at("rotation"))) % 180 == 90)
        std::swap(out.width, out.height);
    std::string select;
    for (int64_t n : numbers)
        select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(n) + ")";
    const std::string raw =
        fs::temp_directory_path() / ("quorva-peer-" + std::to_string(::getpid()) + ".raw");
    const bool ok =
        RunCommand("ffmpeg -nostdin -v error -y -i " + Quote(movie) + " -vf \"select='" + select +
                   "'\" -fps_mode passthrough -f rawvideo -pix_fmt bgra " + Quote(raw) + " 2>&1");
    Bytes all;
    const bool read = ok && ReadFile(raw, all);
    std::error_code ec;
    fs::remove(raw, ec);
    // Four bytes a pixel for BGRA; the decoded data must hold a whole number of such frames.
    const size_t each = static_cast<size_t>(out.width) * out.height * 4;
    if (!read || each == 0 || all.size() % each != 0) {
        if (why) *why = "ffmpeg cannot decode the frames of " + movie;
        return false;
    }
    // The frames come in decoding order of their numbers; those past the end are missing.
    std::vector<int64_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Duplicates are dropped because each selected frame is written once. Asking for {7, 3, 3}
    // gives {3, 7}: the first chunk is frame 3, and frame 7 is filled only if a second chunk came.
    for (size_t i = 0; i < sorted.size() && (i + 1) * each <= all.size(); ++i)
        out.pictures[sorted[i]] = Bytes(all.begin() + i * each, all.begin() + (i + 1) * each);
    return true;
}

double ShownSeconds(const std::string& movie) {
    std::string out;
    if (!RunCommand("ffprobe -v error -select_streams v:0 -show_entries "
                    "frame=best_effort_timestamp_time,pkt_duration_time -of csv=p=0 " +
                        Quote(movie),
                    &out))
        return -1.0;
    std::istringstream lines(out);
    double first = -1.0, end = -1.0;
    for (std::string line; std::getline(lines, line);) {
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        try {
            const double at = std::stod(line.substr(0, comma));
            const double length = std::stod(line.substr(comma + 1));
            if (first < 0) first = at;
            end = std::max(end, at + length);
        } catch (const std::exception&) {
        }
    }
    return first < 0 ? -1.0 : end - first;
}

// One entry per decoded frame, in output order, true where key_frame is 1; empty when ffprobe
// fails.
std::vector<bool> KeyFrames(const std::string& movie) {
    std::vector<bool> keys;
    std::string out;
    if (!RunCommand("ffprobe -v error -select_streams v:0 -show_entries frame=key_frame -of "
                    "csv=p=0 " +
                        Quote(movie),
                    &out))
        return keys;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) keys.push_back(line[0] == '1');
    return keys;
}

}  // namespace quorva::peers
