/*
 * Exercises the INI file Default_Folder.ini in whatever folder SetSettingsDirectory last named.
 * The tests cover first-run defaults, reads that ignore case, blanks, quotes and a byte order
 * mark, and writes that change one line in place and keep the rest. They also cover the cut of
 * long values, refusals of names and values that would add lines, and checks on the file's type,
 * size and ownership. Each test gets a fresh temporary folder in SetUp, set as the settings
 * directory, and the folder is removed in TearDown.
 */
#include "appcore/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

namespace quorva {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name make the folder unique to this run and this test, so no
        // test sees another's file.
        dir_ = fs::temp_directory_path() /
               ("quorva-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SetSettingsDirectory(dir_.string());
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string FileText() const {
        std::ifstream in(dir_ / "Default_Folder.ini", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFileText(const std::string& text) const {
        std::ofstream(dir_ / "Default_Folder.ini", std::ios::binary) << text;
    }

    fs::path dir_;
};

// The defaults are written only while no file exists, so WriteFirstRunDefaults returns false once
// the file is there, even after a later write changed a value.
TEST_F(SettingsStoreTest, FirstRunWritesTheThreeDisplayDefaultsOnce) {
    EXPECT_EQ(SettingsFilePath(), (dir_ / "Default_Folder.ini").string());
    EXPECT_EQ(ReadSetting("DISPLAY", "ASPECT"), "");  // no file yet
    ASSERT_TRUE(WriteFirstRunDefaults());
    // The exact text: one DISPLAY section with three keys, each line ending in a bare newline.
    EXPECT_EQ(FileText(), "[DISPLAY]\nINFOCHECK=31\nASPECT=on\nVOLUME=65535\n");
    EXPECT_EQ(ReadSetting("DISPLAY", "VOLUME"), "65535");
    EXPECT_FALSE(WriteFirstRunDefaults());  // the file exists now
    ASSERT_TRUE(WriteSetting("DISPLAY", "ASPECT", "off"));
    EXPECT_FALSE(WriteFirstRunDefaults());
    EXPECT_EQ(ReadSetting("DISPLAY", "ASPECT"), "off");
}

TEST_F(SettingsStoreTest, MissingKeySectionOrFileReadsEmpty) {
    EXPECT_EQ(ReadSetting("SOURCE", "FOLDER"), "");
    ASSERT_TRUE(WriteSetting("SOURCE", "FOLDER", "/media/card"));
    EXPECT_EQ(ReadSetting("SOURCE", "FILE"), "");
    EXPECT_EQ(ReadSetting("FOLDERPATH", "FOLDER"), "");
    EXPECT_EQ(ReadSetting("SOURCE", "FOLDER"), "/media/card");
}

// The file uses CRLF, a lower-case section and a key with blanks around "=". The read still finds
// ASPECT. The write replaces that one line in the file's own style and puts a new key at the end
// of its section, before the blank line. A section that does not exist yet is added at the end of
// the file.
TEST_F(SettingsStoreTest, WritesReplaceInPlaceAndKeepTheRestOfTheFile) {
    WriteFileText(
        "; kept comment\r\n[display]\r\naspect = off\r\nVOLUME=100\r\n\r\n[SOURCE]\r\nFILE=x\r\n");
    EXPECT_EQ(ReadSetting("DISPLAY", "ASPECT"), "off");  // names ignore case, blanks trimmed
    ASSERT_TRUE(WriteSetting("DISPLAY", "ASPECT", "on"));
    ASSERT_TRUE(WriteSetting("DISPLAY", "SCALEX", "1.500000"));
    ASSERT_TRUE(WriteSetting("FOLDERPATH", "CSV_FOLDER", "/home/u/csv"));
    EXPECT_EQ(FileText(),
              "; kept comment\r\n[display]\r\nASPECT=on\r\nVOLUME=100\r\nSCALEX=1.500000\r\n\r\n"
              "[SOURCE]\r\nFILE=x\r\n[FOLDERPATH]\r\nCSV_FOLDER=/home/u/csv\r\n");
    EXPECT_EQ(ReadSetting("SOURCE", "FILE"), "x");
    EXPECT_EQ(ReadSetting("DISPLAY", "VOLUME"), "100");
}

// The cut counts characters, not bytes. 300 ASCII letters read back as 259, and 300 three-byte
// kana, 900 bytes, read back as 259 kana, 777 bytes. A value of exactly 259 characters is kept
// whole.
TEST_F(SettingsStoreTest, ValuesAreCutTo259CharactersNeverInsideACharacter) {
    const std::string ascii(300, 'a');
    ASSERT_TRUE(WriteSetting("SOURCE", "FOLDER", ascii));
    EXPECT_EQ(ReadSetting("SOURCE", "FOLDER"), std::string(259, 'a'));

    std::string kana;
    for (int i = 0; i < 300; ++i)
        kana += "\xE3\x81\x82";  // "あ", three bytes each
    ASSERT_TRUE(WriteSetting("SOURCE", "FILE", kana));
    EXPECT_EQ(ReadSetting("SOURCE", "FILE"), kana.substr(0, 259 * 3));
    ASSERT_TRUE(WriteSetting("SOURCE", "SD", std::string(259, 'b')));
    EXPECT_EQ(ReadSetting("SOURCE", "SD"), std::string(259, 'b'));
}

// The byte order mark is skipped on reading and kept on writing, and a pair of double or single
// quotes around a value is removed.
TEST_F(SettingsStoreTest, QuotedValuesAndByteOrderMarkAreRead) {
    WriteFileText("\xEF\xBB\xBF[SOURCE]\nFOLDER=\"/a b/\"\nSD='x'\n");
    EXPECT_EQ(ReadSetting("SOURCE", "FOLDER"), "/a b/");
    EXPECT_EQ(ReadSetting("SOURCE", "SD"), "x");
    ASSERT_TRUE(WriteSetting("SOURCE", "SELECT", "SD"));
    EXPECT_EQ(FileText().substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(ReadSetting("SOURCE", "SELECT"), "SD");
}

// A newline in the value, "=" in the key, "]" in the section and an empty section are each refused
// with false, and the file is left byte for byte as it was.
TEST_F(SettingsStoreTest, RefusesWhatWouldChangeOtherKeys) {
    ASSERT_TRUE(WriteSetting("SOURCE", "FOLDER", "/ok"));
    const std::string before = FileText();
    EXPECT_FALSE(WriteSetting("SOURCE", "FOLDER", "/evil\n[DISPLAY]\nASPECT=off"));
    EXPECT_FALSE(WriteSetting("SOURCE", "KEY=X", "v"));
    EXPECT_FALSE(WriteSetting("SOU]RCE", "K", "v"));
    EXPECT_FALSE(WriteSetting("", "K", "v"));
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(ReadSetting("DISPLAY", "ASPECT"), "");
}

// The folder named does not exist, so the write fails and the read finds nothing.
TEST_F(SettingsStoreTest, FailedWriteReportsFalse) {
    SetSettingsDirectory((dir_ / "missing-folder").string());
    EXPECT_FALSE(WriteSetting("DISPLAY", "VOLUME", "1"));
    EXPECT_EQ(ReadSetting("DISPLAY", "VOLUME"), "");
}

// SettingsFilePath follows each change of directory, and the trailing slash given here does not
// end up doubled in the path.
TEST_F(SettingsStoreTest, EachSettingsDirectoryHasItsOwnFile) {
    ASSERT_TRUE(WriteFirstRunDefaults());
    const fs::path other = dir_ / "other";
    fs::create_directories(other);
    SetSettingsDirectory(other.string() + "/");
    EXPECT_EQ(SettingsFilePath(), (other / "Default_Folder.ini").string());
    EXPECT_EQ(ReadSetting("DISPLAY", "ASPECT"), "");
    EXPECT_TRUE(WriteFirstRunDefaults());
    EXPECT_TRUE(fs::exists(other / "Default_Folder.ini"));
}

// Runs the read on a thread of its own and waits a bounded time; a read that waits on a FIFO
// is released by opening and closing the FIFO's other end.
std::string ReadWithin(const std::string& section, const std::string& key,
                       const fs::path& fifo = {}) {
    // A std::async future blocks in get and in its destructor, so this wait is bounded only by the
    // release of the FIFO below.
    auto read = std::async(std::launch::async, [&] { return ReadSetting(section, key); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read of " << section << "/" << key << " waits without end";
        if (!fifo.empty()) ::close(::open(fifo.c_str(), O_RDWR | O_NONBLOCK));
    }
    return read.get();
}

// Only the user's own regular file of at most 1 MiB, in a folder of the user's that no other
// user may change, is read or replaced; nothing waits on a FIFO.
TEST_F(SettingsStoreTest, OnlyTheUsersOwnSmallRegularFileIsUsed) {
    const fs::path file = dir_ / "Default_Folder.ini";
    const std::string setting = "[MAP]\nTILE_URL=http://tiles.example/{z}/{x}/{y}.png\n";
    // Only the administrator can give a file or folder to another user, so those cases run only as
    // root.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::function<void()> make;
        bool used;
        bool needsRoot;
    };
    // Each case sets up what stands at the file's name; used says whether the read returns the
    // tile URL and whether a write succeeds.
    const Case cases[] = {
        {"a regular file", [&] { WriteFileText(setting); }, true, false},
        {"exactly 1 MiB",
         [&] { WriteFileText(setting + std::string(1024 * 1024 - setting.size(), ';')); }, true,
         false},
        {"larger than 1 MiB",
         [&] { WriteFileText(setting + std::string(1024 * 1024 + 1 - setting.size(), ';')); },
         false, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false, false},
        {"a link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
             fs::create_symlink(dir_ / "pipe", file);
         },
         false, false},
        {"a folder", [&] { fs::create_directory(file); }, false, false},
        {"a file of another user",
         [&] {
             WriteFileText(setting);
             ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
         },
         false, true},
        {"a folder of another user",
         [&] {
             WriteFileText(setting);
             ASSERT_EQ(::chown(dir_.c_str(), 4242, 4242), 0);
         },
         false, true},
        {"a folder other users may change",
         [&] {
             WriteFileText(setting);
             fs::permissions(dir_, fs::perms::all);
         },
         false, false},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;  // a file of another user needs the administrator
        // Every case starts from a fresh folder for the owner alone, so no state from the case
        // before carries over.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms::owner_all);
        c.make();
        // The FIFO to release is the settings file itself when it is one; otherwise it is the pipe
        // that the link case points to.
        const fs::path fifo = fs::is_fifo(file) ? file : dir_ / "pipe";
        EXPECT_EQ(ReadWithin("MAP", "TILE_URL", fifo),
                  c.used ? "http://tiles.example/{z}/{x}/{y}.png" : "")
            << c.what;
        // SettingsFileProblem is empty exactly in the cases where the file was used.
        EXPECT_EQ(SettingsFileProblem().empty(), c.used) << c.what;
        // symlink_status records a link as a link rather than as what it points to, so the check
        // after the refused write catches a link that was replaced.
        const fs::file_status before = fs::symlink_status(file);
        EXPECT_EQ(WriteSetting("DISPLAY", "ASPECT", "on"), c.used) << c.what;
        if (!c.used) {
            EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << c.what;
            // A refused write must not have put a regular file where the pipe was.
            EXPECT_FALSE(fs::exists(dir_ / "pipe") && !fs::is_fifo(dir_ / "pipe")) << c.what;
        }
        ::chown(dir_.c_str(), ::geteuid(), ::getegid());
    }
}

// Writes go to a new file of a random name, for the user alone, renamed into place: a link
// planted at the name a write once used changes nothing it points to.
TEST_F(SettingsStoreTest, WritesNeverFollowAPlantedLink) {
    // Links at both the pid-suffixed and the plain temporary name point to victim; the two writes
    // must leave its text "keep" untouched.
    const fs::path victim = dir_ / "victim";
    std::ofstream(victim) << "keep";
    for (const std::string& name : {"Default_Folder.ini.tmp" + std::to_string(::getpid()),
                                    std::string("Default_Folder.ini.tmp")})
        fs::create_symlink(victim, dir_ / name);
    ASSERT_TRUE(WriteSetting("DISPLAY", "ASPECT", "on"));
    ASSERT_TRUE(WriteSetting("DISPLAY", "VOLUME", "1"));
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep");
    struct stat st {};
    ASSERT_EQ(::lstat((dir_ / "Default_Folder.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The file that was renamed into place is a regular file with mode 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadSetting("DISPLAY", "VOLUME"), "1");
    // No temporary is left behind.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
        entries += entry.path().filename().string().rfind(".Default_Folder.ini", 0) == 0;
    EXPECT_EQ(entries, 0);
}

}  // namespace
}  // namespace quorva
