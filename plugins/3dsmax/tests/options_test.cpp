// The settings record: its INI file, read back by Python's configparser, and its dialog, played by
// the scripted user.

// Own header
#include "options.h"

// Project
#include "pathseparator.h"
#include "plugin_fixture.h"
#include "program_run.h"
#include "resource.h"

// Host control (scenes built in code)
#include <hostrt/folders.h>
#include <qelplatformui_user.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Listed in the order in which a save writes them, because the tests compare whole lists. The
// curve radius multiplier has no entry: it is not saved.
const char* const kAllDefaults[] = {"Curves.HairAndFur=1",
                                    "Curves.GeneralCurves=0",
                                    "Lights.PhotometricLights=1",
                                    "Lights.SkyLights=1",
                                    "Animation.Bones=1",
                                    "Animation.TransformAnimations=1",
                                    "Animation.CameraAnimations=1",
                                    "Animation.Deformable=1",
                                    "General.cameras=1",
                                    "General.Layers=0"};

class OptionsTest : public PluginFixture {
 protected:
  std::string IniFile() const { return ConfigFolder() + "/orbenzaexport7.ini"; }

  // Every section.key=value of the INI file as Python's configparser reads it, keys as written.
  std::vector<std::string> ParsedIni() {
    const std::string driver = folder.file("ini.py");
    const std::string out = folder.file("ini.txt");
    WriteFile(driver,
              "import configparser, sys\n"
              "p = configparser.ConfigParser(interpolation=None)\n"
              "p.optionxform = str\n"
              "p.read(sys.argv[1], encoding='utf-8')\n"
              "with open(sys.argv[2], 'w') as f:\n"
              "    for s in p.sections():\n"
              "        for k, v in p.items(s):\n"
              "            f.write('%s.%s=%s\\n' % (s, k, v))\n");
    const qeltest::ProgramRun run = qeltest::RunBuildMachineProgram(
        QEL_PYTHON,
        {qeltest::BuildMachinePath(driver), qeltest::BuildMachinePath(IniFile()), qeltest::BuildMachinePath(out)},
        folder.path());
    // A fatal assertion needs a function that returns void, so a failed run is only recorded here
    // and the reading goes on with whatever the output file holds.
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::string text = ReadFile(out);
    for (std::size_t at = 0; at < text.size();) {
      // The driver ends each entry with a line feed, so the search finds one for each, and the
      // step past the last one lands on text.size() and ends the loop.
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

  // Opens the dialog with the queued steps; the control states it showed when it opened.
  std::vector<qelui::ControlState> Play(Qel::Options& options, bool expectedResult) {
    EXPECT_EQ(options.ShowSettings(), expectedResult);
    // Takes the first dialog opened since the last qelui::Reset. A test that plays several dialogs
    // must reset between them, or it would get the controls of the earliest one again.
    for (const qelui::Event& event : qelui::Events()) {
      if (event.kind == qelui::EventKind::DialogOpened) return event.controls;
    }
    ADD_FAILURE() << "the dialog did not open: " << Utf8(qelui::LastError());
    return {};
  }

  // The reference points into the caller's list, so that list must be a named variable that
  // outlives it. An unknown id throws, which ends the test as failed instead of comparing a
  // made-up control.
  static const qelui::ControlState& Control(const std::vector<qelui::ControlState>& controls, int id) {
    for (const qelui::ControlState& control : controls) {
      if (control.id == id) return control;
    }
    throw std::runtime_error("no control " + std::to_string(id));
  }

  // The label text when the dialog ended (read with a read step before the button).
  std::wstring ReadLabel() {
    // Searched from the end, so the latest read wins. A read step records the one control it asked
    // for, hence at(0).
    for (auto it = qelui::Events().rbegin(); it != qelui::Events().rend(); ++it) {
      if (it->kind == qelui::EventKind::ControlRead) return it->controls.at(0).text;
    }
    return L"";
  }
};

TEST_F(OptionsTest, MissingFileAndKeysGiveTheDefaultsAndOnlyAOneIsTrue) {
  {
    Qel::Options options(Core());
    EXPECT_TRUE(options.hairAndFur);
    EXPECT_FALSE(options.generalCurves);
    EXPECT_FALSE(options.layers);
    EXPECT_TRUE(options.cameras);
    EXPECT_EQ(options.curveRadiusMultiplier, 1.0f);
  }
  // Keys that are present but hold something other than exactly 1 turn the switch off instead of
  // falling back to the default: "yes", "true" and "01" all give false for switches that default
  // to true. TransformAnimations is left out of its section and stays true, so defaults apply key
  // by key, not to the file as a whole.
  WriteFile(IniFile(),
            "[Curves]\r\nHairAndFur=yes\r\nGeneralCurves=1\r\n[Lights]\r\nPhotometricLights=true\r\n"
            "SkyLights= 1\r\n[Animation]\r\nBones=01\r\n[General]\r\ncameras=1\r\nLayers=1\r\n");
  Qel::Options options(Core());
  EXPECT_FALSE(options.hairAndFur);
  EXPECT_TRUE(options.generalCurves);
  EXPECT_FALSE(options.photometricLights);
  EXPECT_FALSE(options.bones);
  EXPECT_TRUE(options.transformAnimations);
  EXPECT_TRUE(options.cameras);
  EXPECT_TRUE(options.layers);
}

TEST_F(OptionsTest, TheIniPathJoinsTheFolderWithOneSeparator) {
  struct Case {
    const char* label;
    std::wstring folder;
    std::wstring path;
  };
  // The platform's separator joins; the other one is an ordinary character of the folder's name.
  const std::wstring separator(1, kPathSeparator);
  const std::wstring other = kPathSeparator == L'/' ? L"\\" : L"/";
  // In the last case the folder has 251 characters. With a separator and the 18 of the file name
  // that makes 270, more than the buffer takes, and the result is an empty path, not a shortened
  // one.
  const Case cases[] = {
      {"plain folder", L"/cfg", L"/cfg" + separator + L"orbenzaexport7.ini"},
      {"trailing separator", L"/cfg" + separator, L"/cfg" + separator + L"orbenzaexport7.ini"},
      {"empty", L"", L"orbenzaexport7.ini"},
      {"the other separator is a character here", L"/cfg" + other, L"/cfg" + other + separator + L"orbenzaexport7.ini"},
      {"too long for the buffer", L"/" + std::wstring(250, L'x'), L""},
  };
  Qel::Options options(Core());
  for (const Case& c : cases) {
    // The folder changes after the record was constructed, so IniPath has to ask the host for it
    // on each call and must not keep an earlier answer.
    hostrt::SetPluginConfigDir(c.folder);
    MCHAR path[Qel::Options::kBufferLength];
    options.IniPath(path);
    EXPECT_EQ(std::wstring(path), c.path) << c.label;
  }
}

TEST_F(OptionsTest, OkWithoutChangesSavesAllTenAndKeepsTheRestOfTheFile) {
  // HairAndFur=0 differs from its default, so it shows that the file was read; the foreign section
  // shows that saving edits the file and does not replace it.
  WriteFile(IniFile(), "[Other]\r\nKeep=this\r\n[Curves]\r\nHairAndFur=0\r\n");
  Qel::Options options(Core());
  // The track bar starts in the middle whatever the multiplier holds.
  options.curveRadiusMultiplier = 5.0f;
  qelui::QueuePress(IDOK);
  const std::vector<qelui::ControlState> shown = Play(options, true);
  EXPECT_EQ(Control(shown, IDC_HAIR_AND_FUR).check, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(Control(shown, IDC_CURVE_RADIUS).position, 50);
  EXPECT_EQ(Control(shown, IDC_CURVE_RADIUS).rangeMin, 1);
  EXPECT_EQ(Control(shown, IDC_CURVE_RADIUS).rangeMax, 100);
  EXPECT_EQ(Control(shown, IDC_CURVE_RADIUS_LABEL).text, L"1.0");
  // OK takes the value of the bar's position, so the 5.0 set above is lost although the user moved
  // nothing. The label rounds the same 0.99906 to "1.0".
  EXPECT_NEAR(options.curveRadiusMultiplier, 0.99906f, 1e-5f);

  std::vector<std::string> expected = {"Other.Keep=this", "Curves.HairAndFur=0"};
  // The first default is skipped because HairAndFur keeps the 0 from the file, in its old place.
  // The other nine follow in saving order.
  expected.insert(expected.end(), std::begin(kAllDefaults) + 1, std::end(kAllDefaults));
  EXPECT_EQ(ParsedIni(), expected);
  // Checked on the raw bytes, since Python's text mode turns both kinds of line end into one.
  EXPECT_NE(ReadFile(IniFile()).find("\r\n"), std::string::npos);
}

TEST_F(OptionsTest, TheTrackBarSetsTheMultiplierAndItsLabel) {
  struct Case {
    int position;
    float multiplier;
    const wchar_t* label;
  };
  // The three values lie on one exponential scale: the 49 steps from 1 to 50 multiply by about
  // 9.56, the 50 steps from 50 to 100 by about 10.01.
  const Case cases[] = {{1, 0.1045f, L"0.10"}, {50, 0.99906f, L"1.0"}, {100, 10.00002f, L"10.0"}};
  for (const Case& c : cases) {
    qelui::Reset();
    Qel::Options options(Core());
    qelui::QueueTrackBar(IDC_CURVE_RADIUS, c.position);
    // Queued between the move and the button: earlier it would read the old label, and later the
    // dialog would be closed.
    qelui::QueueRead(IDC_CURVE_RADIUS_LABEL);
    qelui::QueuePress(IDOK);
    Play(options, true);
    EXPECT_NEAR(options.curveRadiusMultiplier, c.multiplier, 1e-4f) << c.position;
    EXPECT_EQ(ReadLabel(), c.label) << c.position;
  }
  // Small values get two decimals and larger ones get one. 0.47 is still on the small side and 0.5
  // already on the other.
  EXPECT_EQ(MultiplierLabel(0.47f), L"0.47");
  EXPECT_EQ(MultiplierLabel(0.5f), L"0.5");
  EXPECT_EQ(MultiplierLabel(3.24f), L"3.2");
}

TEST_F(OptionsTest, CancelKeepsTheMovedMultiplierButNotTheSwitches) {
  Qel::Options options(Core());
  qelui::QueueTrackBar(IDC_CURVE_RADIUS, 100);
  qelui::QueueCheck(IDC_LAYERS, true);
  qelui::QueuePress(IDCANCEL);
  Play(options, false);
  // The track bar writes to the record as it moves, while the check boxes are copied only on OK.
  // That is why Cancel leaves 10.0 here but layers at its default.
  EXPECT_NEAR(options.curveRadiusMultiplier, 10.0f, 1e-3f);
  EXPECT_FALSE(options.layers);
  EXPECT_FALSE(FileExists(IniFile()));
}

TEST_F(OptionsTest, EveryCheckBoxShowsAndSetsItsSwitch) {
  struct Box {
    int id;
    bool Qel::Options::*value;
    const char* key;
  };
  const Box boxes[] = {
      {IDC_HAIR_AND_FUR, &Qel::Options::hairAndFur, "Curves.HairAndFur"},
      {IDC_GENERAL_CURVES, &Qel::Options::generalCurves, "Curves.GeneralCurves"},
      {IDC_PHOTOMETRIC_LIGHTS, &Qel::Options::photometricLights, "Lights.PhotometricLights"},
      {IDC_BONES, &Qel::Options::bones, "Animation.Bones"},
      {IDC_TRANSFORM_ANIMATIONS, &Qel::Options::transformAnimations, "Animation.TransformAnimations"},
      {IDC_CAMERA_ANIMATIONS, &Qel::Options::cameraAnimations, "Animation.CameraAnimations"},
      {IDC_DEFORMABLE, &Qel::Options::deformable, "Animation.Deformable"},
      {IDC_CAMERAS, &Qel::Options::cameras, "General.cameras"},
      {IDC_LAYERS, &Qel::Options::layers, "General.Layers"},
  };
  for (const Box& box : boxes) {
    for (const bool state : {true, false}) {
      qelui::Reset();
      Qel::Options options(Core());
      // Set after construction, which loads the file saved by the previous round. Starting from
      // the opposite value makes both directions visible: for layers and state true, the box opens
      // unchecked, the switch ends true and the file holds General.Layers=1.
      options.*box.value = !state;
      qelui::QueueCheck(box.id, state);
      qelui::QueuePress(IDOK);
      const std::vector<qelui::ControlState> shown = Play(options, true);
      EXPECT_EQ(Control(shown, box.id).check, static_cast<UINT>(state ? BST_UNCHECKED : BST_CHECKED)) << box.key;
      EXPECT_EQ(options.*box.value, state) << box.key;
      const std::vector<std::string> ini = ParsedIni();
      EXPECT_NE(std::find(ini.begin(), ini.end(), std::string(box.key) + (state ? "=1" : "=0")), ini.end()) << box.key;
      // skyLights has no row in the table above. Saving the other switches must leave it as it was
      // loaded.
      EXPECT_TRUE(options.skyLights);
    }
  }
}

TEST_F(OptionsTest, OkWithAFileThatCannotBeWrittenTellsTheUserAndKeepsTheChoices) {
  WriteFile(folder.file("plain"), "x");
  const std::string missing = folder.path() + "/missing";
  struct Case {
    const char* name;
    std::string configFolder;
    std::wstring code;
  };
  const Case cases[] = {
      {"the folder is a file", folder.file("plain"), L"(error 3)"},
      {"the folder is missing", missing, L"(error 3)"},
      // Windows opens no folder for writing: access is denied, whatever the folder holds.
      {"the path is a folder", folder.make_dir("taken"), L"(error 5)"},
  };
  // A folder that bears the INI file's own name, so the path exists but cannot be opened as a
  // file.
  std::filesystem::create_directories(folder.path() + "/taken/orbenzaexport7.ini");
  for (const Case& c : cases) {
    qelui::Reset();
    hostrt::SetPluginConfigDir(Wide(c.configFolder));
    Qel::Options options(Core());
    qelui::QueueCheck(IDC_LAYERS, true);
    qelui::QueuePress(IDOK);
    // The dialog still reports OK: a failed save costs the file, not the choices made for this
    // session.
    Play(options, true);
    EXPECT_TRUE(options.layers) << c.name;
    const std::vector<hosttest::ShownBox> boxes = hosttest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].caption, L"Error") << c.name;
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR | MB_OK)) << c.name;
    // The file, then the system's text for the reason (the platform's own words) and its code.
    const std::wstring& text = boxes[0].text;
    const std::wstring start =
        L"Could not save the settings to \"" + Wide(c.configFolder) + kPathSeparator + L"orbenzaexport7.ini\": ";
    EXPECT_EQ(text.substr(0, start.size()), start) << c.name;
    // Demands at least one character of system text between the start and the ending. It must be
    // fatal, because on a shorter text the subtraction below could wrap around and substr would
    // throw.
    ASSERT_GT(text.size(), start.size() + c.code.size() + 2) << c.name;
    EXPECT_EQ(text.substr(text.size() - c.code.size() - 2), L". " + c.code) << c.name;
  }
  EXPECT_EQ(ReadFile(folder.file("plain")), "x");
  // Saving must not create the missing folder on its own.
  EXPECT_FALSE(FileExists(missing));
}

}  // namespace
