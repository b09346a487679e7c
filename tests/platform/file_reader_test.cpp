/*
 * Checks that FileReader gives back a regular file's bytes whole, and that a folder, a device, a
 * pipe, a missing file or a file over the limit comes back as an error that says why.
 */
#include "platform/file_reader.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace pf {
namespace {

namespace fs = std::filesystem;

class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = _folder.Path(); }

    test::TempFolder _folder{"pieceful_reader"};
    fs::path _dir;
};

TEST_F(FileReaderTest, ReadsARegularFileWhole) {
    // The length of 5 is given because a string made from the plain literal would end at the zero
    // byte, and that byte must come back too.
    std::ofstream(_dir / "a.bin", std::ios::binary) << std::string("ab\0cd", 5);
    auto bytes = FileReader::Read(_dir / "a.bin");
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(bytes.value(), (std::vector<std::uint8_t>{'a', 'b', 0, 'c', 'd'}));
    std::ofstream(_dir / "empty");
    EXPECT_TRUE(FileReader::Read(_dir / "empty").value().empty());
}

struct RefusedCase {
    const char* name;
    const char* path;  // relative to the test folder unless absolute
    const char* why;   // part of the message
};

class FileReaderRefuses : public FileReaderTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(FileReaderRefuses, WhatIsNotARegularFile) {
    const RefusedCase& c = GetParam();
    fs::create_directory(_dir / "folder");
    ASSERT_EQ(::mkfifo((_dir / "pipe").c_str(), 0600), 0);
    const fs::path path = c.path[0] == '/' ? fs::path(c.path) : _dir / c.path;
    auto bytes = FileReader::Read(path);
    ASSERT_FALSE(bytes.ok());
    EXPECT_NE(bytes.error().find(c.why), std::string::npos) << bytes.error();
    EXPECT_NE(bytes.error().find(path.string()), std::string::npos) << bytes.error();
}

// Two of these could keep a reader from ever returning: /dev/zero has no end, and opening a pipe
// for reading normally waits until someone opens it for writing. Both must be refused by their
// kind.
INSTANTIATE_TEST_SUITE_P(Paths, FileReaderRefuses,
                         ::testing::Values(RefusedCase{"folder", "folder", "it is a folder"},
                                           RefusedCase{"dot", ".", "it is a folder"},
                                           RefusedCase{"endless_device", "/dev/zero", "not a regular file"},
                                           RefusedCase{"pipe_nobody_writes", "pipe", "not a regular file"},
                                           RefusedCase{"missing", "none.txt", "No such file"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FileReaderTest, RefusesAFileOverTheLimitBeforeReadingIt) {
    // One byte decides: 1001 bytes are refused at a limit of 1000 and accepted at 1001, so a file
    // of exactly the limit still fits.
    std::ofstream(_dir / "big.bin", std::ios::binary) << std::string(1001, 'x');
    auto refused = FileReader::Read(_dir / "big.bin", 1000);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("limit of 1000 bytes"), std::string::npos) << refused.error();
    auto fits = FileReader::Read(_dir / "big.bin", 1001);
    ASSERT_TRUE(fits.ok()) << fits.error();
    EXPECT_EQ(fits.value().size(), 1001u);
}

}  // namespace
}  // namespace pf
