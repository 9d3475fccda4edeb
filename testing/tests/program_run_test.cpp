// A program of the build machine run from a test, under Wine as well: its arguments arrive whole,
// files of the test reach it by their build machine paths, and its outputs and exit status come back.
#include "program_run.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(BuildMachineProgram, GetsTheArgumentsWholeAndGivesBackItsOutputsAndExitStatus) {
  const qeltest::ScratchFolder folder;
  const std::string file = folder.file("read me.txt");
  std::ofstream(std::filesystem::u8path(file), std::ios::binary) << "from the file";
  for (const int status : {0, 3}) {
    const qeltest::ProgramRun run = qeltest::RunBuildMachineProgram(
        "/bin/sh",
        {"-c", "cat \"$1\"; shift; printf '|%s' \"$@\"; echo to err >&2; exit " + std::to_string(status), "sh",
         qeltest::BuildMachinePath(file), "two words", "quote \" and 'apostrophe'", "back\\slash\\", ""},
        folder.path());
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.out, "from the file|two words|quote \" and 'apostrophe'|back\\slash\\|") << status;
    EXPECT_EQ(run.err, "to err\n") << status;
  }
}

}  // namespace
