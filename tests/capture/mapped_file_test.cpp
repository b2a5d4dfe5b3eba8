// Mapping files: regular files of any size, the empty file, and what is not a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "capture/mapped_file.h"

namespace qarnolog {
namespace {

class MappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the directory name keeps concurrent runs apart, and TearDown removes the
    // directory with everything in it.
    m_dir =
        std::filesystem::temp_directory_path() / ("capture-mapped-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Binary mode writes the bytes unchanged; the temporary stream is flushed and closed at the end
  // of the statement, before the path is returned.
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (m_dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path m_dir;
};

TEST_F(MappedFileTest, MapsWholeFiles) {
  // The explicit length keeps the NUL byte inside the string.
  const std::string bytes("\x0A\x0D\x0D\x0A\0\xFF tail", 11);
  MappedFile file;
  std::string error;
  ASSERT_TRUE(file.open(write("a.pcapng", bytes), error)) << error;
  EXPECT_EQ(std::string(file.bytes().begin(), file.bytes().end()), bytes);

  // A move hands the mapping over; opening another file replaces it.
  MappedFile moved = std::move(file);
  // The moved-from object reports no bytes, so only one object holds the mapping.
  EXPECT_TRUE(file.bytes().empty());
  EXPECT_EQ(moved.bytes().size(), bytes.size());
  // An empty file opens successfully with an empty view, and that view replaces the earlier
  // mapping.
  ASSERT_TRUE(moved.open(write("empty.pcapng", ""), error)) << error;
  EXPECT_TRUE(moved.bytes().empty());
}

TEST_F(MappedFileTest, RefusesWhatIsNotARegularFile) {
  const std::string fifo = (m_dir / "fifo").string();
  // Opening a FIFO for reading would wait for a writer, so open has to refuse it without blocking
  // or the test hangs.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {(m_dir / "missing").string(), "no such file"                         },
      {m_dir.string(),               "a directory"                          },
      {fifo,                         "a FIFO, which must not block the open"},
  };
  for (const Case& c : cases) {
    MappedFile file;
    std::string error;
    // Each case first maps a good file so the test can check that a failed open also drops the
    // earlier mapping.
    ASSERT_TRUE(file.open(write("before", "xyz"), error)) << error;
    EXPECT_FALSE(file.open(c.path, error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    EXPECT_TRUE(file.bytes().empty()) << c.why;
  }
}

}  // namespace
}  // namespace qarnolog
