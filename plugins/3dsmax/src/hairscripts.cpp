/*
 * Holds two MAXScript texts and the host call that runs them, each started through a SceneExporter
 * method. The hair script declares the attribute, converts the Hair_and_Fur modifiers to splines
 * and copies their values onto the new shapes. The parameter orbenza_delete ties the two together:
 * the first script adds it to a shape and the second looks for it.
 */
#include "hairscripts.h"

// Project
#include "sceneexporter.h"

// Host SDK
#include "maxscript/maxscript.h"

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

// isProperty asks whether the parameter exists, not whether it is True, so switching
// orbenza_delete off on a shape does not keep that shape.
const std::wstring DeleteCurvesScript =
    L"for OBJ in Shapes where isProperty OBJ.baseObject #orbenza_delete == true do "
    L"( if OBJ != undefined do delete OBJ )";

void RunHostScript(const std::wstring& text) {
#if MAX_RELEASE >= 24000
  // This form of the host call takes the script source as an extra argument; the remaining
  // arguments match the branch below.
  ExecuteMAXScriptScript(text.c_str(), MAXScript::ScriptSource::NonEmbedded, FALSE, nullptr, TRUE);
#else
  ExecuteMAXScriptScript(text.c_str(), FALSE, nullptr, TRUE);
#endif
}

void SceneExporter::RunHairToCurvesScript() { RunHostScript(HairToCurvesScript); }

// Goes by the parameter alone, so marked shapes left in the scene by an earlier run are deleted
// too.
void SceneExporter::RunDeleteCurvesScript() { RunHostScript(DeleteCurvesScript); }
