/*
 * Helpers for the export tests: a uniquely named temporary folder that deletes itself, a card
 * written through the card writer, and the main movie paths of a range of recordings. They also
 * run shell commands and capture their output. Commands are plain strings, so callers pass paths
 * through single-quote quoting.
 */
#include "export_fixture.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace quorva::testing {

namespace fs = std::filesystem;

ExportFolder::ExportFolder() {
    std::string t = (fs::temp_directory_path() / "quorva-export-XXXXXX").string();
    // mkdtemp fills in the X's in place and creates the folder; on failure path_ stays empty and
    // the destructor removes nothing.
    if (mkdtemp(t.data())) path_ = t;
}

ExportFolder::~ExportFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing inside a destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

std::vector<std::string> ExportFolder::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder gives an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(path_, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

cardwriter::CardResult WriteTestCard(const std::string& root, int runs, int perRun, double seconds,
                                     bool sub) {
    cardwriter::CardRecipe recipe;
    recipe.root = root;
    recipe.runs = runs;
    recipe.perRun = perRun;
    recipe.seconds = seconds;
    recipe.extras = false;
    recipe.sub = sub;
    return cardwriter::WriteDemoCard(recipe);
}

std::vector<std::string> MainMovies(const cardwriter::CardResult& card, size_t first,
                                    size_t count) {
    std::vector<std::string> movies;
    // Stops at the card's last recording, so a count past the end returns fewer paths.
    for (size_t i = first; i < first + count && i < card.recordings.size(); ++i)
        movies.push_back(card.recordings[i].movie);
    return movies;
}

std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int rc = pclose(pipe);
    // A command ended by a signal reports -1, the same as a failed popen.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

}  // namespace quorva::testing
