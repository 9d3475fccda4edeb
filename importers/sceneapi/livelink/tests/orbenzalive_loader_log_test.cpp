// The loader's log lines. The log file is opened once per process, in the resource folder known
// at the first logged line, so this executable sets up one registry for all of its tests.
#include "livetest_support.h"
#include "orbenzalive_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Installed {
  qeltest::ScratchFolder dir;
  std::string resources = dir.make_dir("resources");
  std::string bin = dir.make_dir("bin");
  std::string empty_bin = dir.make_dir("empty-bin");
  std::string program = dir.path() + "/renderer";
  livetest::TestRegistry registry{dir};

  Installed() {
    livetest::write_file(program, "", true);
    // A link to the fake library here, a copy on Windows (links need rights there), under the
    // name the loader tries.
    std::error_code error;
#ifdef _WIN32
    std::filesystem::copy_file(QEL_FAKELIVE_TAG64, bin + "/qelorbenzalive6_64.dll", error);
#else
    std::filesystem::create_symlink(QEL_FAKELIVE_TAG64, bin + "/qelorbenzalive6_64.so", error);
#endif
    if (error) throw std::runtime_error("cannot link the fake library: " + error.message());
    livetest::Installation eleven{11, program, bin, resources, {}, {}};
    livetest::Installation twelve{12, program, empty_bin, resources, {}, {}};
    registry.write({eleven, twelve});
  }
  std::string log() const { return livetest::read_file(resources + "/sceneapi.log"); }
};

// The texts of the lines written since `from`, after checking each line's header.
std::vector<std::string> texts_since(const std::string& log, std::size_t from) {
  // The level and the text are captured; file line and time vary and are only checked for their
  // form. The optional carriage return stays outside the captured text.
  const std::regex header(
      R"(^orbenzalive_loader\.cpp:[0-9]+ - [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} (DEBUG4|WARNING):  (.*?)\r?$)");
  std::vector<std::string> texts;
  std::istringstream lines(log.substr(from));
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(line, match, header)) << line;
    // A line with a bad header is reported and left out, so the caller's comparison of the texts
    // fails as well.
    if (!match.empty()) texts.push_back(match[1].str() + " " + match[2].str());
  }
  return texts;
}

class LoaderLogTest : public ::testing::Test {
 protected:
  // Built once for the suite: with a new folder for each test, later lines would still go to the
  // log opened in the first one.
  static void SetUpTestSuite() { installed_ = std::make_unique<Installed>(); }
  static void TearDownTestSuite() { installed_.reset(); }
  ~LoaderLogTest() override { live_release(); }
  static inline std::unique_ptr<Installed> installed_;
};

TEST_F(LoaderLogTest, LoadingWritesTheFolderTheHandleAndTheObject) {
  const std::size_t from = installed_->log().size();
  ASSERT_NE(qel_get_query_api(11, 11), nullptr);
  ASSERT_NE(qel_get_query_api(11, 11), nullptr);
  const std::vector<std::string> texts = texts_since(installed_->log(), from);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "DEBUG4 qel_get_query_api -> orbenza_live_loader: 0");
  EXPECT_EQ(texts[1], "DEBUG4 " + installed_->bin);
  EXPECT_TRUE(std::regex_match(texts[2], std::regex("DEBUG4 initialize shared handle: 0x[0-9a-f]+"))) << texts[2];
  EXPECT_TRUE(std::regex_match(texts[3], std::regex("DEBUG4 Orbenza live: 0x[0-9a-f]+"))) << texts[3];
  EXPECT_TRUE(std::regex_match(texts[4], std::regex("DEBUG4 qel_get_query_api -> orbenza_live_loader: 0x[0-9a-f]+")))
      << texts[4] << ": the loader made by the first request";
}

TEST_F(LoaderLogTest, NoLoadableFileWritesAWarning) {
  const std::size_t from = installed_->log().size();
  EXPECT_EQ(live_get_scene_api(12, 12), nullptr);
  const std::vector<std::string> texts = texts_since(installed_->log(), from);
  const std::vector<std::string> expected = {"DEBUG4 " + installed_->empty_bin, "DEBUG4 initialize shared handle: 0",
                                             "WARNING NO shared handle"};
  EXPECT_EQ(texts, expected) << "the scene request writes no request line of its own";
}

TEST_F(LoaderLogTest, NoInstallationWritesOnlyTheRequestLine) {
  const std::size_t from = installed_->log().size();
  EXPECT_EQ(qel_get_query_api(30, 40), nullptr);
  // Repeated to show that a failed attempt leaves no loader behind: the second line reports 0
  // again.
  EXPECT_EQ(qel_get_query_api(30, 40), nullptr);
  const std::vector<std::string> texts = texts_since(installed_->log(), from);
  const std::vector<std::string> expected = {"DEBUG4 qel_get_query_api -> orbenza_live_loader: 0",
                                             "DEBUG4 qel_get_query_api -> orbenza_live_loader: 0"};
  EXPECT_EQ(texts, expected);
}

}  // namespace
