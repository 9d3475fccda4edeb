// The render script is run by Python against a recording double of the renderer's module: it
// must import exactly the frame files that exist and render each frame to its five-digit name.

// Own header
#include "renderframesscript.h"

// Project
#include "pathseparator.h"
#include "program_run.h"
#include "scratch_folder.h"

// Third party
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

// Standard library
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The recording module: answers the dialog, records imports (with whether the file exists) and
// renders as hexadecimal file-name bytes, one call per line. The script's path comes in a file, so
// that no shell ever reads it. Given a folder's path as the script names it and as Python names it
// (they differ when the script was written by a Windows program under Wine), files below that
// folder are looked for under Python's name of it.
const char* const kDriver = R"PY(
import os, sys, types
with open(sys.argv[1], "rb") as f:
    script = os.fsdecode(f.read())
out = sys.argv[2]
theirs, ours = (sys.argv[3], sys.argv[4]) if len(sys.argv) > 4 else ("", "")
def local(path):
    return ours + path[len(theirs):] if theirs and path.startswith(theirs) else path
calls = []
qel = types.ModuleType("qel")
qel.DIALOG_TEXT = 1
qel.DIALOG_INTEGER = 2
qel.getCamera = lambda: ""
def getInputDialog(title, desc, values):
    calls.append("dialog " + title + "|" + desc + "|" + ",".join(v[0] for v in values))
    return {"oext": "..png", "width": 64, "height": 32, "max_samples": 8, "max_time": 0, "cam": ""}
qel.getInputDialog = getInputDialog
qel.getImportOptions = lambda: {}
class RenderOptions:
    def setAddToQueue(self, on): calls.append("queue %s" % on)
    def setMaxSamplesRendering(self, n): calls.append("samples %d" % n)
    def setMaxTimeRendering(self, n): calls.append("time %d" % n)
qel.getRenderOptions = lambda: RenderOptions()
def importFile(path, a, b, io):
    calls.append("import %s %d" % (os.fsencode(path).hex(), os.path.isfile(local(path))))
    return True
qel.importFile = importFile
qel.setCamera = lambda cam: calls.append("camera " + cam)
qel.setAnimationFrame = lambda i: calls.append("frame %d" % i)
def renderImage(path, w, h, ro):
    calls.append("render %s %d %d" % (os.fsencode(path).hex(), w, h))
    return True
qel.renderImage = renderImage
with open(script, "rb") as f:
    code = compile(f.read(), script, "exec")
exec(code, {"qel": qel, "__name__": "__main__"})
with open(out, "w") as f:
    f.write("\n".join(calls) + "\n")
)PY";

// The bytes are taken as unsigned char on purpose: a negative char such as 0xC3 would be widened
// to ffffffc3 and cut to "ff" by the three-character buffer.
std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[3];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    hex += digits;
  }
  return hex;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(std::filesystem::u8path(path), std::ios::binary) << text;
}

// The path as the script names it: the platform's separator is a forward slash there.
std::string ScriptPath(std::string path) {
  for (char& c : path) {
    if (c == static_cast<char>(kPathSeparator)) c = '/';
  }
  return path;
}

// The line feed at the end of the recording adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RenderFramesScriptTest : public ::testing::Test {
 protected:
  // Runs the script of base with the driver; the recorded calls, one per line.
  std::vector<std::string> Run(const std::string& base) {
    const std::string driver = folder.file("driver.py");
    const std::string out = folder.file("calls.txt");
    const std::string scriptName = folder.file("script.txt");
    WriteFile(driver, kDriver);
    WriteFile(scriptName, qeltest::BuildMachinePath(base + ".py"));
    const qeltest::ProgramRun run = qeltest::RunBuildMachineProgram(
        QEL_PYTHON,
        {qeltest::BuildMachinePath(driver), qeltest::BuildMachinePath(scriptName), qeltest::BuildMachinePath(out),
         ScriptPath(folder.path()), qeltest::BuildMachinePath(folder.path())},
        folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return Lines(ReadFile(out));
  }

  // What the driver records for frames 0 .. lastFrame of base when every frame file exists.
  static std::vector<std::string> Expected(const std::string& base, int lastFrame) {
    const std::string scriptBase = ScriptPath(base);
    std::vector<std::string> calls = {"dialog Render 3ds max frames||oext,width,height,max_samples,max_time,cam",
                                      "queue True", "samples 8"};
    for (int i = 0; i <= lastFrame; ++i) {
      char four[16];
      char five[16];
      std::snprintf(four, sizeof four, "%04d", i);
      std::snprintf(five, sizeof five, "%05d", i);
      calls.push_back("import " + Hex(scriptBase + four + ".nyv") + " 1");
      calls.push_back("frame " + std::to_string(i));
      calls.push_back("render " + Hex(scriptBase + five + ".png") + " 64 32");
    }
    return calls;
  }

  // The frame files of base, in the folder that base ends in (made when missing).
  static void MakeFrames(const std::string& base, int lastFrame) {
    std::filesystem::create_directories(std::filesystem::u8path(base).parent_path());
    for (int i = 0; i <= lastFrame; ++i) {
      char four[16];
      std::snprintf(four, sizeof four, "%04d", i);
      WriteFile(base + four + ".nyv", "frame");
    }
  }

  qeltest::ScratchFolder folder;
};

TEST_F(RenderFramesScriptTest, ImportsAndRendersEveryFrameOfTheRange) {
  // The last frame is included, so 0 still renders one frame and 3 renders four.
  for (const int lastFrame : {0, 3}) {
    const std::string base = folder.file("take" + std::to_string(lastFrame));
    MakeFrames(base, lastFrame);
    WriteRenderFramesScript(base, lastFrame);
    EXPECT_EQ(Run(base), Expected(base, lastFrame)) << "lastFrame " << lastFrame;
  }
}

TEST_F(RenderFramesScriptTest, FileNamesImportExactlyTheFilesThatExist) {
  struct Case {
    const char* label;
    std::string name;
  };
  // A backslash separates folders on Windows, which the script names with forward slashes there.
  const Case cases[] = {
#ifndef _WIN32  // characters that Windows file names cannot hold
      {"double quote", "say \"cut\""},
#endif
      {"backslash", "a\\b\\"},
#ifndef _WIN32
      {"line feed", "two\nlines"},
      {"carriage return and tab", "cr\rtab\t"},
#endif
      {"blanks", "  lots of  blanks "},
      {"non-ASCII letters",
       "\xC3\xA9t\xC3\xA9 \xC5\x81\xC3\xB3"
       "d\xC5\xBA \xE6\x9D\xB1 \xF0\x9F\x8E\xA5"},
      {"Python escapes spelled out", "\\n{}%s'"},
  };
  for (const Case& c : cases) {
    const std::string base = folder.make_dir(std::string("case") + std::to_string(&c - cases)) + "/" + c.name;
    MakeFrames(base, 1);
    WriteRenderFramesScript(base, 1);
    EXPECT_EQ(Run(base), Expected(base, 1)) << c.label;
  }
}

TEST_F(RenderFramesScriptTest, WritesTheScriptLineForLineAndOverwrites) {
  const std::string base = folder.file("shot");
  WriteFile(base + ".py", std::string(10000, '#'));
  WriteRenderFramesScript(base, 120);
  // Inside the script the platform's separator is a forward slash.
  const std::string scriptBase = ScriptPath(base);
  const std::string expected[] = {
      "import os",
      "def cleanExt(ext):",
      "    while ext.startswith(\".\"):",
      "        ext = ext[1:]",
      "    return ext",
      "def main():",
      "    values = [(\"oext\", qel.DIALOG_TEXT, \"Output image format:\", \"png\"),",
      "              (\"width\", qel.DIALOG_INTEGER, \"Render width:\", 500, (1, 10000)),",
      "              (\"height\", qel.DIALOG_INTEGER, \"Render height:\", 500, (1, 10000)),",
      "              (\"max_samples\", qel.DIALOG_INTEGER, \"Max Render Samples:\", 32, (0, 10000)),",
      "              (\"max_time\", qel.DIALOG_INTEGER, \"Max Render Time (Seconds):\", 0, (0, 100000)),",
      "              (\"cam\", qel.DIALOG_TEXT, \"Use camera. Leave blank for current:\", qel.getCamera())]",
      "    opts = qel.getInputDialog(title = \"Render 3ds max frames\",",
      "                              desc = \"\",",
      "                              values = values)",
      "    if not opts: return",
      "    if len(opts[\"oext\"]) == 0:",
      "        raise Exception(\"Output extension cannot be empty!\")",
      "    oext = cleanExt(opts[\"oext\"])",
      "    if opts[\"max_samples\"] == 0 and opts[\"max_time\"] == 0:",
      "      raise Exception(\"Use either max samples or max time!\")",
      "    if opts[\"max_samples\"] != 0 and opts[\"max_time\"] != 0:",
      "      raise Exception(\"Use either max samples or max time!\")",
      "    start = 0",
      "    end = 120",
      "    cam = opts[\"cam\"]",
      "    io = qel.getImportOptions()",
      "    io['adjust_camera_look_at'] = False",
      "    io['adjust_environment'] = False",
      "    io['import_type'] = 1",
      "    io['merge'] = True",
      "    io['camera_import'] = True",
      "    io['new_import'] = False",
      "    ro = qel.getRenderOptions()",
      "    ro.setAddToQueue(True)",
      "    if opts[\"max_samples\"] > 0:",
      "      ro.setMaxSamplesRendering(opts[\"max_samples\"])",
      "    if opts[\"max_time\"] > 0:",
      "      ro.setMaxTimeRendering(opts[\"max_time\"])",
      "    for i in range (start, end+1):",
      "        path = \"" + scriptBase + "\" + str(i).zfill(4) + \".nyv\"",
      "        print(\"Importing {}\".format(path))",
      "        if not qel.importFile(path, False, True, io):",
      "          raise Exception(\"Error in import! User cancelled?\")",
      "        if len(cam) != 0:",
      "          qel.setCamera(cam)",
      "        qel.setAnimationFrame(i)",
      "        path = \"" + scriptBase + "\" + str(i).zfill(5) + \".\" + oext",
      "        print(\"Rendering {}\".format(path))",
      "        if not qel.renderImage(path, opts[\"width\"], opts[\"height\"], ro):",
      "          raise Exception(\"Error in Render! User cancelled?\")",
      "main()",
  };
  // Every line ends as a text-mode stream ends it on the platform, whatever the file mode default.
#ifdef _WIN32
  const std::string lineEnd = "\r\n";
#else
  const std::string lineEnd = "\n";
#endif
  std::string text;
  for (const std::string& line : expected) text += line + lineEnd;
  EXPECT_EQ(ReadFile(base + ".py"), text);
}

TEST_F(RenderFramesScriptTest, AScriptThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  WriteFile(folder.file("file"), "x");
  std::string failure;
  EXPECT_FALSE(WriteRenderFramesScript(folder.file("file") + "/take", 3, &failure));
  // The C runtime's own words: Windows has no "Not a directory".
#ifdef _WIN32
  EXPECT_EQ(failure, "No such file or directory");
#else
  EXPECT_EQ(failure, "Not a directory");
#endif
  EXPECT_EQ(ReadFile(folder.file("file")), "x");

#ifndef _WIN32
  // Files may grow to 1024 bytes, less than the script: the disk counts as full (POSIX limits only).
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = previous;
  limit.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &limit);
  const bool written = WriteRenderFramesScript(folder.file("full"), 3, &failure);
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(failure, "File too large");
  EXPECT_FALSE(std::ifstream(folder.file("full.py")).good());
#endif
}

TEST_F(RenderFramesScriptTest, RemovingTheScriptLeavesNoneAndSaysWhyWhenItCannot) {
  const std::string base = folder.file("take");
  ASSERT_TRUE(WriteRenderFramesScript(base, 3));
  std::string failure;
  EXPECT_TRUE(RemoveRenderFramesScript(base, &failure));
  EXPECT_FALSE(std::ifstream(base + ".py").good());
  EXPECT_TRUE(RemoveRenderFramesScript(base, &failure));  // none left is what was asked
  folder.make_dir("kept.py");
  folder.make_dir("kept.py/inside");
  EXPECT_FALSE(RemoveRenderFramesScript(folder.file("kept"), &failure));
  // The C runtime's own words: Windows refuses to remove a folder as a file.
#ifdef _WIN32
  EXPECT_EQ(failure, "Permission denied");
#else
  EXPECT_EQ(failure, "Directory not empty");
#endif
}

TEST(PythonStringLiteral, EscapesWhatPythonWouldReadOtherwise) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string literal;
  };
  // Well-formed UTF-8 becomes one escape per character: C3 A9 gives 00e9. Bytes that do not form a
  // valid character are escaped one by one as dc00 plus the byte, so 80 gives dc80, which
  // os.fsencode turns back into the same byte under a UTF-8 file system encoding. Overlong forms,
  // encoded surrogates and cut sequences must take this second way, or the script would name
  // another file.
  const Case cases[] = {
      {"plain", "C:/a/b", "\"C:/a/b\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"control characters", std::string("\x01\x7f\n", 3), "\"\\x01\\x7f\\n\""},
      {"two-byte letter", "\xC3\xA9", "\"\\u00e9\""},
      {"four-byte character", "\xF0\x9F\x8E\xA5", "\"\\U0001f3a5\""},
      {"stray continuation byte", "\x80", "\"\\udc80\""},
      {"overlong encoding", "\xC0\xAF", "\"\\udcc0\\udcaf\""},
      {"encoded surrogate", "\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
      {"cut sequence", "\xE6\x9D", "\"\\udce6\\udc9d\""},
  };
  for (const Case& c : cases) EXPECT_EQ(PythonStringLiteral(c.bytes), c.literal) << c.label;
}

}  // namespace
