/*
 * Holds the texts of the host scripts that make, check and delete temporary hair shapes, and runs
 * them through one helper that hides a difference between host releases. The exporter runs the
 * hair script before the shapes are read and the delete script afterwards. When the hair script
 * fails, a third script asks which nodes were left without a shape, so that the error can name
 * them. The scripts depend on one another through the attribute's parameter names: orbenza_delete
 * marks a shape as temporary, and both later scripts look for it.
 */
#include "hairscripts.h"

// Project
#include "log.h"
#include "sceneexporter.h"
#include "textconversion.h"

// Host SDK
#include "maxscript/maxscript.h"
#include <ifnpub.h>
#include <paramtype.h>
#include <windows.h>

// Standard library
#include <cstddef>

// The attribute's parameters keep this order: their ids 0 to 6 are what the shape export reads.
const std::wstring HairToCurvesScript =
    L"orbenza_hair_and_fur_data = attributes orbenza_hair_and_fur_data\n"
    L"(\n"
    L"  parameters data\n"
    L"  (\n"
    L"    orbenza_start_radius type:#float default:1\n"
    L"    orbenza_end_radius type:#float default:1\n"
    L"    orbenza_delete type:#boolean default:True\n"
    L"    orbenza_root_color type:#color\n"
    L"    orbenza_tip_color type:#color\n"
    L"    orbenza_hue type:#float default:10\n"
    L"    orbenza_value type:#float default:50\n"
    L"  )\n"
    L")\n"
    L"for OBJ in Geometry where OBJ != undefined and OBJ.modifiers[#Hair_and_Fur] != undefined do\n"
    L"(\n"
    L"  local hair = OBJ.modifiers[#Hair_and_Fur]\n"
    L"  local root = hair.HairRootThickness\n"
    L"  local tip = hair.HairTipThickness\n"
    L"  local tc = hair.MaterialTipColor\n"
    L"  local rc = hair.MaterialRootColor\n"
    L"  local hv = hair.MaterialHueVariation\n"
    L"  local vv = hair.MaterialValueVariation\n"
    L"  local name = OBJ.name\n"
    L"  local obj = hair.ConvertHairsToSplines instance:OBJ\n"
    L"  obj.name = name\n"
    L"  custAttributes.add obj orbenza_hair_and_fur_data\n"
    L"  obj.orbenza_start_radius = root\n"
    L"  obj.orbenza_end_radius = tip\n"
    L"  obj.orbenza_root_color = rc\n"
    L"  obj.orbenza_tip_color = tc\n"
    L"  obj.orbenza_hue = hv\n"
    L"  obj.orbenza_value = vv\n"
    L")\n";

// Tests whether the base object has the parameter, not what value it holds, so a shape made by the
// hair script is matched whatever orbenza_delete is set to.
const std::wstring DeleteCurvesScript =
    L"for OBJ in Shapes where isProperty OBJ.baseObject #orbenza_delete == true do "
    L"( if OBJ != undefined do delete OBJ )";

// Shape and node are matched by name, which works because the hair script gives each shape the
// name of its node. The orbenza_delete test keeps a user's own shape of the same name from
// counting.
const std::wstring MissingHairShapesScript =
    L"local missing = \"\"\n"
    L"for OBJ in Geometry where OBJ != undefined and OBJ.modifiers[#Hair_and_Fur] != undefined do\n"
    L"(\n"
    L"  local made = false\n"
    L"  for S in Shapes where S.name == OBJ.name and isProperty S.baseObject #orbenza_delete do made = true\n"
    L"  if not made do missing += OBJ.name + \"\\n\"\n"
    L")\n"
    L"missing\n";

namespace {

const char* const kHairScriptFailed = "The host's hair script failed: ";
const char* const kDeleteScriptFailed =
    "The host's clean-up script failed: temporary hair shapes may remain in the scene.";

// Runs a script; its value goes to result when given.
bool RunScript(const std::wstring& text, BOOL quietErrors, FPValue* result) {
#if MAX_RELEASE >= 24000
  // From this release value on, the host's function takes an additional argument for the source of
  // the script; the other arguments are the same in both calls.
  return ExecuteMAXScriptScript(text.c_str(), MAXScript::ScriptSource::NonEmbedded, quietErrors, result, TRUE) != FALSE;
#else
  return ExecuteMAXScriptScript(text.c_str(), quietErrors, result, TRUE) != FALSE;
#endif
}

}  // namespace

bool RunHostScript(const std::wstring& text) { return RunScript(text, FALSE, nullptr); }

// An empty list has two meanings that the caller cannot tell apart: the question itself failed or
// gave no string, or no node lacks a shape.
std::vector<std::wstring> NodesWithoutHairShapes() {
  std::vector<std::wstring> names;
  FPValue result;
  // Quiet: this question is the plug-in's own, not the user's.
  if (!RunScript(MissingHairShapesScript, TRUE, &result) || result.type != TYPE_STRING || result.s == nullptr) {
    return names;
  }
  std::wstring name;
  // A name is stored when its line feed arrives, and empty lines are dropped: "A\n\nB\n" gives A
  // and B. Text after the last line feed would not be stored, so the script ends each name with
  // one.
  for (const MCHAR* c = result.s; *c != 0; ++c) {
    if (*c != L'\n') {
      name.push_back(*c);
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  return names;
}

// The question is asked only after a failure, when part of the shapes may already exist. With
// names there is one report for each node; without them a single general report is made and the
// loop below has nothing to do.
void SceneExporter::RunHairToCurvesScript() {
  if (RunHostScript(HairToCurvesScript)) return;
  const std::vector<std::wstring> nodes = NodesWithoutHairShapes();
  if (nodes.empty()) {
    QEL_LOG(LL_ERROR) << "the host's hair script failed";
    ReportScriptError(std::string(kHairScriptFailed) + "hair and fur may be missing from the export.");
  }
  for (const std::wstring& node : nodes) {
    QEL_LOG(LL_ERROR) << "hair and fur of node \"" << ToUtf8(node) << "\" not exported: the host's hair script failed";
    ReportScriptError(std::string(kHairScriptFailed) + "the hair and fur of \"" + ToUtf8(node) + "\" is not exported.");
  }
}

// A failure is logged and reported but not returned, so the caller carries on.
void SceneExporter::RunDeleteCurvesScript() {
  if (RunHostScript(DeleteCurvesScript)) return;
  QEL_LOG(LL_ERROR) << "the host's clean-up script failed: temporary hair shapes may remain";
  ReportScriptError(kDeleteScriptFailed);
}
