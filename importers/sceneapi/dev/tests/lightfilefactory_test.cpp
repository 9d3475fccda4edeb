/*
 * Writes scenes through `LightFileFactory` to real files and compares the bytes on disk with the
 * expected text, then checks that `PassThroughFactory` hands back a borrowed interface. Mostly a
 * sink is built on a path, a `qelSceneapi_oo` wraps it, and the file is read once both are gone.
 * The wrapper is declared after the sink so that it is destroyed first, while the sink is still
 * alive. The failure tests close or discard the sink themselves and check that an earlier file
 * survives with no stray files beside it.
 */
#include "lightfilefactory.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "nullapi.h"
#include "passthroughfactory.h"
#include "qelsceneapi_oo.h"
#include "sceneapi_version.h"
#include "scratch_folder.h"

namespace {

const char kHeader[] =
    "//---tarsel:dal:7---\n"
    "//---import:dal:1---\n"
    "//---id:1---\n"
    "// This is a Orbenza scene file\n\n";

std::string read_file(const std::string& path) {
  // A UTF-8 path by its characters, also where narrow paths are in the code page.
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The exact bytes that come before any scene content. The banner is taken from the library, so
// only the version line and the header are fixed here.
std::string scene_start() { return std::string(kHeader) + "#print \"" + sceneapi_banner() + "\"\nversion 9\n\n"; }

// Each test gets a folder of its own for the files it writes.
class FileSink : public ::testing::Test {
 protected:
  qeltest::ScratchFolder dir;
};

TEST_F(FileSink, FreshSceneStartsWithHeaderBannerAndVersion) {
  const std::string path = dir.file("scene.nyv");
  {
    qel::LightFileFactory sink(path);
    qel::qelSceneapi_oo scene(&sink);
    scene.begin_group("object");
    scene.end_group();
  }
  const std::string bytes = read_file(path);
  // Must be an ASSERT: with fewer bytes than the prefix, the `substr` below would throw
  // `std::out_of_range`.
  ASSERT_EQ(bytes.compare(0, scene_start().size(), scene_start()), 0) << bytes;
  EXPECT_EQ(bytes.substr(scene_start().size()), "\ngroup \"object\" {\n}\n");
}

TEST_F(FileSink, IdSeedGivesTheHeaderId) {
  struct Case {
    std::uint32_t seed;
    const char* line;
  };
  // Seed 0 is a case of its own and gives 1, where the formula below would give 1234567. Seed 1
  // gives 2 * 1234567 = 2469134, and seed 4294967295 wraps to a factor of 0. Seed 2000000000 is
  // computed below and comes to 252437127.
  const Case cases[] = {{0, "//---id:1---\n"},
                        {1, "//---id:2469134---\n"},
                        {2, "//---id:3703701---\n"},
                        {4294967295u, "//---id:0---\n"},
                        {2000000000u, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const std::string path = dir.file("id.nyv");
    {
      qel::LightFileFactory sink(path);
      sink.set_id_seed(c.seed);
      qel::qelSceneapi_oo scene(&sink);
    }
    const std::string bytes = read_file(path);
    const std::size_t start = bytes.find("//---id:");
    const std::string line = bytes.substr(start, bytes.find('\n', start) - start + 1);
    if (c.line != nullptr) {
      EXPECT_EQ(line, c.line);
    } else {
      // Wrapping arithmetic with bit 31 cleared.
      const std::uint32_t id = (c.seed * 1234567u + 1234567u) & 0x7FFFFFFFu;
      EXPECT_EQ(line, "//---id:" + std::to_string(id) + "---\n");
    }
  }
}

TEST_F(FileSink, UnopenablePathsThrowWithTheQuotedPathAndTheReason) {
  // Makes an empty ordinary file, which one case below uses as if it were a folder.
  std::fclose(std::fopen(dir.file("plain").c_str(), "w"));
  struct Case {
    std::string path;
    const char* reason;
  };
  // The C runtime's own words: Windows has no "Not a directory" and refuses to open a folder.
#ifdef _WIN32
  const char* const not_a_directory = "No such file or directory";
  const char* const is_a_directory = "Permission denied";
#else
  const char* const not_a_directory = "Not a directory";
  const char* const is_a_directory = "Is a directory";
#endif
  // The bytes 0xff and 0xfe never occur in UTF-8, so that path must be refused as an invalid
  // argument.
  const Case cases[] = {{dir.file("missing/scene.nyv"), "No such file or directory"},
                        {dir.file("plain/scene.nyv"), not_a_directory},
                        {dir.file("bad\xff\xfe.nyv"), "Invalid argument"},
                        {dir.path(), is_a_directory}};
  for (const Case& c : cases) {
    try {
      // The constructor itself has to throw, so that a caller learns of a bad path before writing
      // any scene.
      qel::LightFileFactory sink(c.path);
      FAIL() << "opened " << c.path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "could not open file: \"" + c.path + "\": " + c.reason);
    }
  }
  EXPECT_EQ(read_file(dir.file("plain")), "");
}

TEST_F(FileSink, Utf8PathOpensThatFile) {
  const std::string path = dir.file("Szene_\xc3\xa4\xc3\xb6_\xe6\x97\xa5\xe6\x9c\xac.nyv");
  { qel::LightFileFactory sink(path); }
  EXPECT_TRUE(std::ifstream(std::filesystem::u8path(path)).good());
  // No scene was made on this sink, so the file exists but is empty: opening alone writes no
  // header.
  EXPECT_EQ(read_file(path), "");
}

TEST_F(FileSink, FullDiskIsReportedByCloseAndNotBySilence) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no device that is always full, as /dev/full is";
#endif
  qel::LightFileFactory sink("/dev/full");
  {
    qel::qelSceneapi_oo scene(&sink);
    // `print` must not throw although the device takes no bytes; the error has to be kept until
    // `close`.
    scene.print(std::string(100000, 'x'));
  }
  try {
    sink.close();
    FAIL() << "close reported success";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "could not close file: \"/dev/full\": No space left on device");
  }
  // A failed close still counts as closed: the sink hands out no more interfaces, and the error is
  // reported once.
  EXPECT_EQ(sink.create_api(), nullptr);
  sink.close();  // a second close does nothing
}

#ifndef _WIN32
// Files may grow to 4096 bytes while it lives; a longer write fails as on a full disk (EFBIG).
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit drops, since its default action would end the process
  // instead of letting the write fail. Only the soft limit is lowered, so the destructor may raise
  // it again without special rights.
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &previous_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back first, so the default signal action never meets the low limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, signal_);
  }

 private:
  rlimit previous_{};
  void (*signal_)(int) = nullptr;
};
#endif

// Sorted because `directory_iterator` gives its entries in no specified order.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FileSink, AFailedSaveKeepsTheEarlierFileAndLeavesNothingBehind) {
#ifdef _WIN32
  GTEST_SKIP() << "the failing write needs a file size limit, which Windows lacks";
#else
  const std::string earlier = dir.file("earlier.nyv");
  {
    qel::LightFileFactory sink(earlier);
    qel::qelSceneapi_oo scene(&sink);
    scene.print("first");
  }
  const std::string before = read_file(earlier);
  for (const bool existing : {true, false}) {
    const std::string path = existing ? earlier : dir.file("new.nyv");
    SCOPED_TRACE(path);
    // Carried out of the block so that the checks run after the limit is lifted; the limit holds
    // for the whole process, test output included.
    std::string message;
    {
      // Declared before the sink, so the sink's destructor still runs under the limit.
      FileSizeLimit limit;
      qel::LightFileFactory sink(path);
      {
        qel::qelSceneapi_oo scene(&sink);
        scene.print(std::string(100000, 'x'));
      }
      try {
        sink.close();
      } catch (const std::runtime_error& e) {
        message = e.what();
      }
    }
    EXPECT_EQ(message, "could not close file: \"" + path + "\": File too large");
  }
  EXPECT_EQ(read_file(earlier), before);
  // Covers both rounds: no temporary file stays, and the failed save to new.nyv leaves no partial
  // file.
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"earlier.nyv"});
#endif
}

TEST_F(FileSink, ADiscardedSceneLeavesTheEarlierFile) {
  const std::string path = dir.file("scene.nyv");
  std::ofstream(path) << "earlier";
  {
    qel::LightFileFactory sink(path);
    {
      qel::qelSceneapi_oo scene(&sink);
      scene.print("half");
    }
    // After this the sink's destructor must not move the half-written scene over the earlier file.
    sink.discard();
    EXPECT_EQ(sink.create_api(), nullptr);
  }
  EXPECT_EQ(read_file(path), "earlier");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"scene.nyv"});
}

TEST_F(FileSink, ASaveReplacesTheEarlierFileOnlyWhenItIsClosed) {
  const std::string path = dir.file("scene.nyv");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // sink opens.
  std::ofstream(path) << "earlier";
  // A file with the first temporary name is not touched: the next name is taken.
  std::ofstream(path + ".tmp") << "someone else's";
  {
    qel::LightFileFactory sink(path);
    qel::qelSceneapi_oo scene(&sink);
    scene.print("later");
    EXPECT_EQ(read_file(path), "earlier");
  }
  EXPECT_NE(read_file(path).find("#print \"later\""), std::string::npos);
  EXPECT_EQ(read_file(path + ".tmp"), "someone else's");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"scene.nyv", "scene.nyv.tmp"}));
}

TEST_F(FileSink, DestructorSwallowsACloseFailure) {
  EXPECT_NO_THROW({
    qel::LightFileFactory sink("/dev/full");
    qel::qelSceneapi_oo scene(&sink);
    scene.print(std::string(100000, 'x'));
  });
}

TEST_F(FileSink, NumbersKeepTheDecimalPointAndTheLocaleComesBack) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 missing";
  char text[32];
  std::snprintf(text, sizeof text, "%g", 0.5);
  // Proves that the locale really writes a comma; otherwise the checks below would pass without
  // testing anything.
  ASSERT_STREQ(text, "0,5");
  const std::string path = dir.file("locale.nyv");
  {
    qel::LightFileFactory sink(path);
    qel::qelSceneapi_oo scene(&sink);
    scene.api()->begin_geometry("mesh");
    scene.set_parameter("f", 0.5f);
    scene.set_parameter("d", 0.25);
    // These values are exact in binary, so their decimal text has no rounding.
    scene.set_parameter("v", qelVector(1.25, -8.125, 0.5));
    scene.api()->end_geometry();
    scene.progress("p", 0.5f);
  }
  const std::string bytes = read_file(path);
  EXPECT_NE(bytes.find("\"f\" 0.5,"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\"d\" 0.2500000000000000,"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\"v\" 1.25 -8.125 0.5,"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("progress \"p\" 0.500"), std::string::npos) << bytes;
  // The comma sits 7 characters into the match, so the first comma in the file is a separator and
  // not part of a number.
  EXPECT_EQ(bytes.find(','), bytes.find("\"f\" 0.5,") + 7) << "no decimal comma anywhere";
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
}

// Runs the "-" sink in a child whose standard output and error are pipes.
TEST(FileSinkStandardOutput, SceneGoesToTheOldStdoutAndLaterPrintsToStderr) {
#ifdef _WIN32
  GTEST_SKIP() << "the child is made with fork, which Windows lacks";
#else
  int out_pipe[2];
  int err_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  ASSERT_EQ(pipe(err_pipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // Once copied to 1 and 2, the pipe ends are closed so that no spare write end keeps the pipes
    // open.
    close(out_pipe[0]);
    close(err_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    {
      qel::LightFileFactory sink("-");
      qel::qelSceneapi_oo scene(&sink);
      std::printf("later on stdout\n");
      std::fflush(stdout);
      scene.print("line\r\n");
    }
    // `_exit` flushes no stdio buffers, hence the explicit flush. It also keeps the child from
    // running the exit handlers it shares with the test program.
    std::fflush(nullptr);
    _exit(0);
  }
  // The parent must drop its write ends, or `read` would never see the end of the data.
  close(out_pipe[1]);
  close(err_pipe[1]);
  auto drain = [](int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
  };
  // Drained before `waitpid`, as a child blocked on a full pipe would never exit. Reading one pipe
  // after the other works because the child writes little to stderr.
  const std::string out = drain(out_pipe[0]);
  const std::string err = drain(err_pipe[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(out, scene_start() + "#print \"line\r\n\"\n");
  EXPECT_EQ(err, "later on stdout\n");
#endif
}

TEST(PassThroughSink, HandsOutTheGivenInterfaceAndLeavesItAlive) {
  NullApi api;
  {
    qel::PassThroughFactory sink(&api);
    EXPECT_EQ(sink.create_api(), &api);
    sink.begin_scene(nullptr);
    sink.close();
  }
  // Using the object after the sink is gone shows that the sink does not own it; it lives on the
  // stack and must not be deleted.
  EXPECT_EQ(api.current_shader(), nullptr);
}

}  // namespace
