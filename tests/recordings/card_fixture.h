// Small recorder cards and folders made in a temporary folder for the tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace quorva::testing {

namespace fs = std::filesystem;

// A fresh temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = "quorva-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                           "-" + info->name();
        for (char& c : leaf) {
            if (c == '/') c = '_';
        }
        path_ = fs::temp_directory_path() / leaf;
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

  private:
    fs::path path_;
};

// A file with the movie header the recording test looks for ("ftyp" at bytes 4..7).
inline void WriteMovie(const std::string& path, size_t size = 300) {
    fs::create_directories(fs::path(path).parent_path());
    std::string bytes(size, '\0');
    const char head[] =
        "\0\0\0\x18"
        "ftypqt  ";
    for (size_t i = 0; i < 12 && i < size; ++i)
        bytes[i] = head[i];
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

// A movie of the given length: "ftyp" and a "moov" with its movie header (creation time in
// seconds since 1970 on the camera's clock, 0 for none), padded to 300 bytes.
inline void WriteTimedMovie(const std::string& path, double seconds, int64_t created = 0) {
    auto be = [](uint64_t v, int bytes) {
        std::string out;
        for (int i = bytes - 1; i >= 0; --i)
            out += static_cast<char>(v >> (8 * i));
        return out;
    };
    auto box = [&](const char* type, const std::string& payload) {
        return be(8 + payload.size(), 4) + std::string(type, 4) + payload;
    };
    const uint64_t creation = created ? static_cast<uint64_t>(created) + 2082844800ull : 0;
    const std::string mvhd =
        box("mvhd", be(0, 4) + be(creation, 4) + be(creation, 4) + be(1000, 4) +
                        be(static_cast<uint64_t>(seconds * 1000), 4) + std::string(80, '\0'));
    std::string bytes = box("ftyp", "isom" + be(0, 4) + "isom") + box("moov", mvhd);
    if (bytes.size() < 300) bytes += box("free", std::string(300 - bytes.size() - 8, '\0'));
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void WriteFile(const std::string& path, const std::string& text = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// "A___-240131-080000-000010M.MOV" from its parts.
inline std::string Name(const std::string& prefix, const std::string& date, int number,
                        char camera = 'M', const std::string& time = "080000") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s-%s-%s-%06d%c.MOV", prefix.c_str(), date.c_str(),
                  time.c_str(), number, camera);
    return buf;
}

}  // namespace quorva::testing
