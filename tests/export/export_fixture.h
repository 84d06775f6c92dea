// Cards for the export tests, written at test time by the recorder-card writer: main and sub
// camera movies whose every picture carries its camera and frame number, with drive data.
#pragma once

#include <string>
#include <vector>

#include "cardwriter/card_writer.h"

namespace quorva::testing {

// A folder removed with its contents at the end.
class ExportFolder {
  public:
    ExportFolder();
    ~ExportFolder();
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder (not recursive), sorted.
    std::vector<std::string> Names() const;

  private:
    std::string path_;
};

// A card of `runs` continuous runs of `perRun` recordings of `seconds` each: main 640 x 360
// at 30, sub 320 x 180 at 27.5 frames a second, sound in the main movies.
cardwriter::CardResult WriteTestCard(const std::string& root, int runs, int perRun, double seconds,
                                     bool sub = true);

// The main movies of recordings [first, first + count) of a card.
std::vector<std::string> MainMovies(const cardwriter::CardResult& card, size_t first, size_t count);

// Runs a shell command; its standard output, and its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);
std::string ShellQuoted(const std::string& text);

}  // namespace quorva::testing
