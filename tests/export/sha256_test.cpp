// Our SHA-256 gives the digests of the standard's examples, the same digest however the bytes
// are fed, and the digests sha256sum prints for files of many sizes.
#include "export/sha256.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "export_fixture.h"

namespace quorva {
namespace {

// Checks Sha256 against four standard test vectors, against feeding in pieces of many sizes, and
// against reuse after FinishHex. It also checks that hashing a file by path or by open descriptor
// matches the sha256sum tool's output for sizes around the block, padding and reader-buffer edges.
TEST(Sha256, GivesTheStandardsDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        Sha256 h;
        h.Update(c.input);
        EXPECT_EQ(h.FinishHex(), c.digest) << c.input.size() << " bytes";
    }
}

TEST(Sha256, FeedsInPiecesOfAnySizeAndResetsAfterFinishing) {
    // A fixed seed makes every run hash the same bytes, so a failure can be reproduced.
    std::mt19937 random(5);
    std::vector<uint8_t> bytes(70000);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    Sha256 whole;
    whole.Update(bytes.data(), bytes.size());
    const std::string expected = whole.FinishHex();
    // 55 and 56 bytes straddle the point where the length no longer fits in the last 64-byte
    // block, and 63, 64 and 65 straddle a block.
    for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 4096u}) {
        Sha256 h;
        for (size_t at = 0; at < bytes.size(); at += piece)
            h.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(h.FinishHex(), expected) << "pieces of " << piece;
    }
    // Finishing starts a new hash.
    whole.Update("abc");
    EXPECT_EQ(whole.FinishHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, AgreesWithSha256sumOnFiles) {
    testing::ExportFolder folder;
    std::mt19937 random(9);
    // Around the block and padding edges, and past the reader's 1 MiB buffer.
    for (size_t size : {0u, 55u, 56u, 64u, 119u, 1048575u, 1048576u, 1048577u, 3000001u}) {
        const std::string path = folder / ("f" + std::to_string(size));
        std::vector<char> bytes(size);
        for (char& b : bytes)
            b = static_cast<char>(random());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(size));
        const std::string oracle =
            testing::RunCommand("sha256sum " + testing::ShellQuoted(path)).substr(0, 64);
        EXPECT_EQ(Sha256OfFile(path), oracle) << size;
        // The descriptor is opened and closed here, around the call.
        const int fd = ::open(path.c_str(), O_RDONLY);
        EXPECT_EQ(Sha256OfOpenFile(fd), oracle) << size;
        ::close(fd);
    }
    // A file that cannot be opened gives an empty string instead of a digest.
    EXPECT_EQ(Sha256OfFile(folder / "missing"), "");
}

}  // namespace
}  // namespace quorva
