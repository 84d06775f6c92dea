/*
 * Reads and rewrites recording file names: their validity, start time, running number, kind flags,
 * filter match, trigger label and display text, and the paths of the sub-camera and drive-data
 * partners. Most readers index the name by fixed position (class letters at 0 to 2, date at 5,
 * time at 12, number at 19, camera letter five from the end). They read through At, so a short
 * name yields '\0' there rather than reading past its end. The data-folder rewrites depend on the
 * process-wide current layout, which SetCurrentLayout sets and LayoutAt clamps to 0 or 1.
 */
#include "recordings/recording_name.h"

#include <atomic>
#include <ctime>

#include "appcore/ascii_text.h"
#include "appcore/ui_text.h"
#include "recordings/name_pattern.h"

namespace quorva {

namespace {

enum class Kind { kNone, kContinuous, kImpact, kManual, kParking, kParkingImpact };

// Out-of-range positions read as '\0', which matches none of the letters tested below, so short
// names fall through to the default answers.
char At(std::string_view s, size_t i) {
    return i < s.size() ? s[i] : '\0';
}

// The kind of a name that follows the grammar, from positions 0..2.
Kind KindOf(std::string_view name) {
    // 'A' or 'T' first: G gives impact, M gives manual, anything else gives continuous. 'P' first:
    // G gives parking impact, else parking. Any other first letter is parking only when position 2
    // is 'T'; otherwise the kind is kNone, and IsValidFileName rejects the name.
    const char c0 = At(name, 0), c1 = At(name, 1), c2 = At(name, 2);
    if (c0 == 'A' || c0 == 'T') {
        if (c1 == 'G') return Kind::kImpact;
        if (c1 == 'M') return Kind::kManual;
        return Kind::kContinuous;
    }
    if (c0 == 'P') return c1 == 'G' ? Kind::kParkingImpact : Kind::kParking;
    return c2 == 'T' ? Kind::kParking : Kind::kNone;
}

bool IsValidFileName(std::string_view name, NamePattern pattern) {
    // Rejects early when position 4 is not the first '-'; a valid name also has to pass the full
    // pattern and have a known kind.
    if (name.size() > 4 && name[4] != '-') return false;
    if (!MatchNamePattern(name, pattern)) return false;
    return KindOf(name) != Kind::kNone;
}

// Leading decimal digits (with an optional sign) of at most two characters at the offset.
int ParsePair(std::string_view s, size_t offset) {
    if (offset >= s.size()) return 0;
    std::string_view pair = s.substr(offset, 2);
    bool negative = false;
    // A sign takes up one of the two characters, so "-5" gives -5 and a lone "+" gives 0; reading
    // stops at the first non-digit.
    if (!pair.empty() && (pair[0] == '-' || pair[0] == '+')) {
        negative = pair[0] == '-';
        pair.remove_prefix(1);
    }
    int value = 0;
    for (char c : pair) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// The text from the offset up to the next '-'.
std::string_view FieldFrom(std::string_view name, size_t offset) {
    if (offset >= name.size()) return {};
    const std::string_view rest = name.substr(offset);
    return rest.substr(0, rest.find('-'));
}

// Index of the current Layout (0 or 1). It is relaxed because only the value itself is shared;
// nothing else is ordered by it.
std::atomic<int> g_currentLayout{0};

// Two layouts, each with a normal and a parking half, and each half with its movie and data
// entries. DriveDataPath and PartnerFoldersOf read the folder names of these entries.
constexpr Layout kLayouts[2] = {
    {{{'M', "Normal", "MOV", "DMY"}, {'D', "_NData", "ADA", "TDA"}},
     {{'M', "Parking", "MOV", "DMY"}, {'D', "_PData", "ADA", "TDA"}}},
    {{{'M', "Video", "MOV", "DMY"}, {'D', "_VData", "ADA", "TDA"}},
     {{'M', "Parking", "MOV", "DMY"}, {'D', "_PData", "ADA", "TDA"}}},
};

// When the path is <folder>/<movieFolder>/<name>, the same name in <folder>/<dataFolder>.
bool MoveToDataFolder(std::string& path, std::string_view movieFolder,
                      std::string_view dataFolder) {
    const std::string_view name = FileNameOf(path);
    const std::string_view folder = FolderOf(path);
    // The folder's last component must equal the movie folder, ignoring case. Cutting
    // movieFolder.size() characters off the folder then leaves the parent with its trailing '/'.
    if (!EqualsIgnoringCase(FileNameOf(folder), movieFolder)) return false;
    std::string result(folder.substr(0, folder.size() - movieFolder.size()));
    result += dataFolder;
    result += '/';
    result += name;
    path = std::move(result);
    return true;
}

}  // namespace

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    // No slash gives an empty folder; a slash at 0 gives "/", so a root path keeps its root.
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

bool IsRecordingName(std::string_view path) {
    return IsValidFileName(FileNameOf(path), NamePattern::kAnyCamera);
}

bool IsMainRecordingName(std::string_view path) {
    return IsValidFileName(FileNameOf(path), NamePattern::kMainCamera);
}

bool IsMainRecordingFileName(std::string_view name) {
    return IsValidFileName(name, NamePattern::kMainCamera);
}

bool IsMovPath(std::string_view path) {
    // The name's extension (from its last '.') is ".MOV" exactly when the path ends so.
    return path.size() >= 4 && EqualsIgnoringCase(path.substr(path.size() - 4), ".MOV");
}

bool IsTimeLapseName(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // At makes names shorter than three characters answer false.
    return At(name, 0) == 'T' || At(name, 2) == 'T';
}

SystemTime RecordingTimeFromName(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // The date field starts at 5 and the time field at 12, each running to the next '-'; ParsePair
    // reads two-digit pairs out of them.
    const std::string_view date = FieldFrom(name, 5);
    const std::string_view time = FieldFrom(name, 12);
    std::tm tm{};
    // tm_year counts from 1900, so a YY of 24 gives 124. The month is zero-based: MM of 03 gives
    // tm_mon 2.
    tm.tm_year = ParsePair(date, 0) + 100;
    tm.tm_mon = ParsePair(date, 2) - 1;
    tm.tm_mday = ParsePair(date, 4);
    tm.tm_hour = ParsePair(time, 0);
    tm.tm_min = ParsePair(time, 2);
    tm.tm_sec = ParsePair(time, 4);
    // The recorder's clock is local wall time: let the C library decide whether daylight
    // saving applies, so that the fields come back as written (normalised when out of range).
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // When mktime fails, the time falls back to Unix time 0 instead of passing -1 on.
    if (t == static_cast<std::time_t>(-1)) t = 0;
    return LocalTimeFromUnix(static_cast<int64_t>(t));
}

int FileNumberOf(std::string_view name) {
    name = FileNameOf(name);
    // The number field starts at position 19. For a name of 19 characters or fewer the answer is
    // 0; otherwise up to six leading digits are read, so "000123" gives 123.
    if (name.size() <= 19) return 0;
    int value = 0;
    for (char c : name.substr(19, 6)) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

int ClassCharOf(std::string_view path) {
    // The class char is the name's first byte, but only for a valid recording name. A '_' is only
    // possible when position 2 is 'T', because KindOf rejects other '_' names.
    return IsRecordingName(path) ? static_cast<unsigned char>(FileNameOf(path)[0]) : 0;
}

std::string SubCameraPath(std::string_view path) {
    std::string result(path);
    const std::string_view name = FileNameOf(path);
    const std::string_view folder = FolderOf(path);
    const std::string_view parent = FileNameOf(folder);
    // The last check makes sure the folder really is the text before the last '/'. For "/name",
    // FolderOf gives "/", and 1 + 1 + name length is one more than the path's length, so no folder
    // swap happens.
    if (name.size() == kRecordingNameLength && parent.size() == 4 &&
        folder.size() + 1 + name.size() == path.size()) {
        // The four-character parent ends the folder, so its text starts four characters before the
        // folder's end; "Main" and "Sub_" swap, ignoring case.
        const size_t at = folder.size() - 4;
        if (EqualsIgnoringCase(parent, "Main"))
            result.replace(at, 4, "Sub_");
        else if (EqualsIgnoringCase(parent, "Sub_"))
            result.replace(at, 4, "Main");
    }
    // Five from the end is the camera letter before a four-character extension such as ".MOV": 'M'
    // and 'S' swap, and any other letter is left as it is.
    if (result.size() >= 5) {
        char& camera = result[result.size() - 5];
        if (camera == 'M')
            camera = 'S';
        else if (camera == 'S')
            camera = 'M';
    }
    return result;
}

std::string DriveDataPath(std::string_view path) {
    std::string result(path);
    const Layout& layout = LayoutAt(CurrentLayout());
    // The normal half is tried first and the parking half only when the normal movie folder does
    // not match; a path in neither folder keeps its folder.
    if (!MoveToDataFolder(result, layout.normal.movie.folder, layout.normal.data.folder))
        MoveToDataFolder(result, layout.parking.movie.folder, layout.parking.data.folder);
    if (result.size() >= 5) result[result.size() - 5] = 'D';
    const std::string_view name = FileNameOf(result);
    const size_t dot = name.rfind('.');
    // The extension is cut at the last '.' of the file name, not of the whole path. So ".../<movie
    // folder>/A___-...-000123M.MOV" becomes ".../<data folder>/A___-...-000123D.ADA".
    if (dot != std::string_view::npos) result.resize(result.size() - name.size() + dot);
    result += ".ADA";
    return result;
}

PartnerFolders PartnerFoldersOf(std::string_view folder) {
    // Gives, for a whole folder at once, the partner folders that SubCameraPath and DriveDataPath
    // would give each file in it, so a scan can pair names without rebuilding paths.
    PartnerFolders partners;
    partners.folder = std::string(folder);
    const std::string_view last = FileNameOf(folder);
    // SubCameraPath: a last component "Main" or "Sub_" swaps for the other.
    partners.subFolderOfFullNames = partners.folder;
    if (last.size() == 4) {
        const size_t at = folder.size() - 4;
        if (EqualsIgnoringCase(last, "Main"))
            partners.subFolderOfFullNames.replace(at, 4, "Sub_");
        else if (EqualsIgnoringCase(last, "Sub_"))
            partners.subFolderOfFullNames.replace(at, 4, "Main");
    }
    // DriveDataPath: a layout's movie folder becomes its data folder.
    partners.dataFolder = partners.folder;
    const Layout& layout = LayoutAt(CurrentLayout());
    // The same order as DriveDataPath (normal, then parking), so both agree on which data folder a
    // movie folder maps to.
    for (const LayoutHalf* half : {&layout.normal, &layout.parking}) {
        const std::string_view movieFolder = half->movie.folder;
        if (EqualsIgnoringCase(last, movieFolder)) {
            partners.dataFolder = std::string(folder.substr(0, folder.size() - movieFolder.size()));
            partners.dataFolder += half->data.folder;
            break;
        }
    }
    return partners;
}

// SubCameraPath's letter swap for a bare name; no folder changes.
void SubCameraName(std::string_view name, std::string& out) {
    out.assign(name);
    if (out.size() >= 5) {
        char& camera = out[out.size() - 5];
        if (camera == 'M')
            camera = 'S';
        else if (camera == 'S')
            camera = 'M';
    }
}

void DriveDataName(std::string_view name, std::string& out) {
    out.assign(name);
    if (out.size() >= 5) out[out.size() - 5] = 'D';
    const size_t dot = out.rfind('.');
    // Unlike DriveDataPath, the last '.' is searched in the whole text, which is only the name
    // here.
    if (dot != std::string::npos) out.resize(dot);
    out += ".ADA";
}

// The bits are ORed into the flags and never cleared, so a caller can collect the flags of many
// names into one badge.
void KindFlags(std::string_view path, uint32_t& flags) {
    const std::string_view name = FileNameOf(path);
    const char c0 = At(name, 0), c1 = At(name, 1), c2 = At(name, 2);
    // A first letter of '_' with 'T' at position 2 counts as continuous here, while KindOf calls
    // it parking.
    if (c0 == 'A' || c0 == 'T' || c2 == 'T') flags |= kKindContinuous;
    if (c1 == 'M') flags |= kKindManual;
    if (c1 == 'G' && c0 != 'P') flags |= kKindImpact;
    if (c1 == 'G' && c0 == 'P') flags |= kKindParkingImpact;
    if (c0 == 'P' && c1 != 'G') flags |= kKindParking;
}

bool MatchesKindFilter(std::string_view name, const KindFilter& filter) {
    name = FileNameOf(name);
    const char c0 = At(name, 0), c1 = At(name, 1), c2 = At(name, 2);
    const bool normalClass = c0 == 'A' || c0 == 'T';
    const bool parkingClass = c0 == 'P';
    // e is the normal-class answer. An impact or manual name takes only its own filter, so "AG_"
    // with impact off and continuous on gives e = false.
    bool e = filter[kFilterContinuous] && normalClass;
    if (c1 == 'G' && normalClass) {
        e = filter[kFilterImpact];
        if (e) return true;
    }
    // This applies to any class: a manual name whose manual filter is on is accepted at once.
    if (c1 == 'M') {
        e = filter[kFilterManual];
        if (e) return true;
    }
    // d is the parking answer. A 'P' name with G takes only the parking-impact filter, so "PG_"
    // with parking on but parking impact off is rejected.
    bool d = filter[kFilterParking] && (c2 == 'T' || parkingClass);
    if (parkingClass && c1 == 'G') d = filter[kFilterParkingImpact];
    return e || d;
}

std::string TriggerLabel(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // Names shorter than kRecordingNameLength get no label; past this check, indices 0 to 2 are in
    // range.
    if (name.size() < kRecordingNameLength) return "";
    const char c0 = name[0], c1 = name[1], c2 = name[2];
    auto label = [](UiTextId id) { return UiText(id); };
    auto pair = [](UiTextId first, UiTextId second) {
        return UiText(first) + "+" + UiText(second);
    };
    switch (c0) {
        case 'A':
            if (c1 == 'G') return label(UiTextId::kTriggerImpact);
            if (c1 == 'M') return label(UiTextId::kTriggerManual);
            if (c1 == '_' && c2 == '_') return label(UiTextId::kTriggerContinuous);
            if (c1 == '_' && c2 == 'T') return label(UiTextId::kTriggerParkingTimeLapse);
            return "";
        case 'P':
            // 'P' names with 'O' or 'R' at position 2, or with manual, get no label; combined
            // triggers are joined with '+'.
            if (c2 == 'O' || c2 == 'R' || c1 == 'M') return "";
            if (c1 == 'G' && c2 == 'T')
                return pair(UiTextId::kTriggerParkingTimeLapse, UiTextId::kTriggerImpact);
            if (c1 == '_' && c2 == 'T') return label(UiTextId::kTriggerParkingTimeLapse);
            if (c1 == 'G' && c2 == '_') return label(UiTextId::kTriggerParkingImpact);
            if (c1 == '_' && c2 == '_') return label(UiTextId::kTriggerParking);
            return "";
        case 'T':
            if (c1 == 'G')
                return pair(UiTextId::kTriggerContinuousTimeLapse, UiTextId::kTriggerImpact);
            if (c1 == 'M')
                return pair(UiTextId::kTriggerContinuousTimeLapse, UiTextId::kTriggerManual);
            if (c1 == '_') return label(UiTextId::kTriggerContinuousTimeLapse);
            return "";
        default:
            return "";
    }
}

std::string ListDisplayName(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    if (IsRecordingName(name)) {
        std::string display(name.substr(0, 4));
        display += '-';
        // Keeps the class letters and, from position 12, the time, its '-' and the six-digit
        // number (13 characters) and leaves out the date: "A___-YYMMDD-142530-000123M.MOV" becomes
        // "A___-142530-000123".
        display += name.substr(12, 13);
        return display;
    }
    // Other names lose everything from their first '.'; a name with no '.' is returned whole.
    return std::string(name.substr(0, name.find('.')));
}

const Layout& LayoutAt(int index) {
    // Any index other than 1, negatives included, selects layout 0.
    return kLayouts[index == 1 ? 1 : 0];
}

int CurrentLayout() {
    return g_currentLayout.load(std::memory_order_relaxed);
}

void SetCurrentLayout(int index) {
    // Clamped the same way as LayoutAt, so CurrentLayout only ever returns 0 or 1.
    g_currentLayout.store(index == 1 ? 1 : 0, std::memory_order_relaxed);
}

}  // namespace quorva
