// The live-library loader: the file names and their order, a library without its entry, and one
// loader shared by every request until it is released.
#include "orbenzalive_loader.h"

#include "livelinkobject.h"
#include "livetest_support.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <filesystem>
#include <string>

namespace {

// The file names the loader tries end as the platform's libraries do.
#ifdef _WIN32
const std::string kEnding = ".dll";
#else
const std::string kEnding = ".so";
#endif

bool loaded(const char* path) {
#ifdef _WIN32
  return GetModuleHandleA(std::filesystem::path(path).filename().string().c_str()) != nullptr;
#else
  void* handle = ::dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
#endif
}

// The tag of the fake library that serves the query interface, or "" without one.
std::string loaded_tag(int min, int max) {
  qelQuery_api* query = qel_get_query_api(min, max);
  if (query == nullptr) return "";
  const char* tag = query->instances_xml();
  return tag != nullptr ? tag : "";
}

class LoaderTest : public ::testing::Test {
 protected:
  ~LoaderTest() override { live_release(); }

  // An installation of that major whose program folder is `bin`.
  void install(int major, const std::string& bin) {
    livetest::Installation installation;
    installation.major = major;
    installation.bin_name = program_;
    installation.bin_folder = bin;
    installation.resource_folder = resources_;
    registry_.write({installation});
  }
  // Puts the library at path: a link here, a copy on Windows (links need rights there).
  void link(const char* target, const std::string& path) {
    std::error_code error;
#ifdef _WIN32
    std::filesystem::copy_file(target, path, error);
#else
    std::filesystem::create_symlink(target, path, error);
#endif
    ASSERT_FALSE(error) << path << ": " << error.message();
  }

  qeltest::ScratchFolder dir_;
  std::string bin_ = dir_.make_dir("bin");
  std::string resources_ = dir_.make_dir("resources");
  std::string program_ = dir_.path() + "/renderer";
  livetest::TestRegistry registry_{dir_};

 private:
  void SetUp() override { livetest::write_file(program_, "", true); }
};

TEST_F(LoaderTest, Major11TriesThe32NameFirstThenThe64Name) {
  install(11, bin_);
  link(QEL_FAKELIVE_TAG32, bin_ + "/qelorbenzalive6_32" + kEnding);
  link(QEL_FAKELIVE_TAG64, bin_ + "/qelorbenzalive6_64" + kEnding);
  EXPECT_EQ(loaded_tag(11, 11), "32");
  EXPECT_FALSE(loaded(QEL_FAKELIVE_TAG64)) << "only the first file that loads is kept";
  live_release();
  std::filesystem::remove(bin_ + "/qelorbenzalive6_32" + kEnding);
  EXPECT_EQ(loaded_tag(11, 11), "64");
}

TEST_F(LoaderTest, Major5UsesTheBaseNameWithoutTheUnderscore) {
  install(5, bin_);
  link(QEL_FAKELIVE_TAG32, bin_ + "/qelorbenzalive6_32" + kEnding);  // a name of majors 6 and above
  link(QEL_FAKELIVE_TAG64, bin_ + "/qelorbenzalive64" + kEnding);
  EXPECT_EQ(loaded_tag(5, 5), "64");
}

TEST_F(LoaderTest, FallsBackToTheCurrentFolder) {
  install(11, bin_);  // the program folder holds no library
  const std::string here = dir_.make_dir("here");
  link(QEL_FAKELIVE_TAG64, here + "/qelorbenzalive6_64" + kEnding);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(here);
  const std::string tag = loaded_tag(11, 11);
  live_release();
  std::filesystem::current_path(previous);
  EXPECT_EQ(tag, "64");
}

TEST_F(LoaderTest, NoInstallationInTheRangeLeavesNoLoader) {
  install(11, bin_);
  link(QEL_FAKELIVE_TAG64, bin_ + "/qelorbenzalive6_64" + kEnding);
  EXPECT_EQ(qel_get_query_api(12, 20), nullptr);
  EXPECT_EQ(live_get_scene_api(12, 20), nullptr);
  // Had the failed loader been kept, it would answer this request too.
  EXPECT_NE(live_get_scene_api(11, 11), nullptr);
}

TEST_F(LoaderTest, NoLoadableFileGivesNothing) {
  install(11, bin_);
  livetest::write_file(bin_ + "/qelorbenzalive6_32" + kEnding, "not a library");
  EXPECT_EQ(qel_get_query_api(11, 11), nullptr);
  EXPECT_EQ(live_get_scene_api(11, 11), nullptr);
}

TEST_F(LoaderTest, LibraryWithoutAWorkingEntryIsUnloadedAtOnce) {
  install(11, bin_);
  for (const char* fake : {QEL_FAKELIVE_NOENTRY, QEL_FAKELIVE_NULLENTRY}) {
    SCOPED_TRACE(fake);
    const std::string name = bin_ + "/qelorbenzalive6_64" + kEnding;
    std::filesystem::remove(name);
    link(fake, name);
    EXPECT_EQ(live_get_scene_api(11, 11), nullptr);
    EXPECT_EQ(qel_get_query_api(11, 11), nullptr);
    EXPECT_FALSE(loaded(fake));
  }
}

TEST_F(LoaderTest, RequestsShareOneLoaderUntilReleased) {
  install(11, bin_);
  link(QEL_LIVELINK_LIBRARY, bin_ + "/qelorbenzalive6_64" + kEnding);
  qelQuery_api* query = qel_get_query_api(11, 11);
  ASSERT_NE(query, nullptr);
  EXPECT_TRUE(loaded(QEL_LIVELINK_LIBRARY));
  // The range matters only when the loader is made: a range without an installation is served.
  qelScene_api* scene = live_get_scene_api(30, 40);
  EXPECT_NE(scene, nullptr);
  EXPECT_EQ(qel_get_query_api(30, 40), query);
  EXPECT_EQ(live_get_scene_api(11, 11), scene);
  live_release();
  EXPECT_FALSE(loaded(QEL_LIVELINK_LIBRARY));
  live_release();  // a second release has nothing to do
  EXPECT_EQ(live_get_scene_api(30, 40), nullptr);
}

TEST(SharedLibrary, SymbolLookUpChecksItsArguments) {
  HMODULE module = LoadLibraryW(L"" QEL_FAKELIVE_TAG64);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(shared_library_symbol(module, "orbenza_live_initialize"), nullptr);
  EXPECT_EQ(shared_library_symbol(module, "no_such_symbol"), nullptr);
  EXPECT_EQ(shared_library_symbol(module, nullptr), nullptr);
  EXPECT_EQ(shared_library_symbol(nullptr, "orbenza_live_initialize"), nullptr);
  EXPECT_TRUE(shared_library_close(module));
  EXPECT_FALSE(loaded(QEL_FAKELIVE_TAG64));
}

}  // namespace
