// The two scripts the plug-in runs around an export, against the in-memory host: the hair script
// turns every hair modifier into a shape that carries the hair's values in a custom attribute, the
// delete script removes exactly those shapes again.

// Project
#include "maxscript_fake_host.h"
#include "maxscript_interpreter.h"

// Third party
#include <gtest/gtest.h>

// Standard library
#include <string>
#include <vector>

namespace {

using mxs::Value;

// Written from the plug-in's description of the hair script.
const char kHairToCurves[] = R"(orbenza_hair_and_fur_data = attributes orbenza_hair_and_fur_data
(
	parameters data
	(
		orbenza_start_radius type:#float default:1
		orbenza_end_radius type:#float default:1
		orbenza_delete type:#boolean default:True
		orbenza_root_color type:#color
		orbenza_tip_color type:#color
		orbenza_hue type:#float default:10
		orbenza_value type:#float default:50
	)
)
for OBJ in Geometry where OBJ.modifiers[#Hair_and_Fur] != undefined and OBJ != undefined do
(
	local hair = OBJ.modifiers[#Hair_and_Fur]
	local root = hair.HairRootThickness
	local tip = hair.HairTipThickness
	local tc = hair.MaterialTipColor
	local rc = hair.MaterialRootColor
	local hv = hair.MaterialHueVariation
	local vv = hair.MaterialValueVariation
	local name = OBJ.name
	obj = hair.ConvertHairsToSplines instance:OBJ
	obj.name = name
	custAttributes.add obj orbenza_hair_and_fur_data
	obj.orbenza_start_radius = root
	obj.orbenza_end_radius = tip
	obj.orbenza_root_color = rc
	obj.orbenza_tip_color = tc
	obj.orbenza_hue = hv
	obj.orbenza_value = vv
)
)";

// The two literals join into one line of script. isProperty takes its two arguments before == is
// applied, so the filter compares its true or false answer with true and does not read the
// parameter itself. Line004 has no such property and is passed over.
const char kDeleteCurves[] =
    "for OBJ in Shapes where isProperty OBJ.baseObject #orbenza_delete == true do ( if OBJ != undefined do delete OBJ "
    ")";

// The fourth component does not show in the printed form: kRed is expected as (color 255 0 0) both
// in the log and in the attribute values.
const mxs::ColorValue kRed{255, 0, 0, 255};
const mxs::ColorValue kBlue{0, 0, 255, 255};
const mxs::ColorValue kGrey{204, 204, 204, 255};

// Two hairy objects, one bare object and an ordinary spline.
class HairScripts : public ::testing::Test {
 protected:
  // The order of these calls matters because tests index liveNodes(): these nodes take places 0 to
  // 3, and the shapes made by the hair script follow at 4 and 5. Box001 has different root and tip
  // values, so a swapped pair would show. Its hue 10 and value 50 equal the parameter defaults,
  // but the 0 and 25 of Teapot003 do not, so a value left at its default would show there.
  HairScripts() {
    scene.addHairyGeometry("Box001", 2.0, 0.5, kRed, kBlue, 10.0, 50.0);
    scene.addGeometry("Plane002");
    scene.addHairyGeometry("Teapot003", 1.25, 1.25, kGrey, kGrey, 0.0, 25.0);
    scene.addShape("Line004");
  }

  // Returns void because a fatal gtest assertion requires it. A failed script ends this helper
  // with the interpreter's report, while the calling test goes on to its own checks.
  void run(const std::string& script) {
    const mxs::RunResult result = interpreter.run(script);
    ASSERT_TRUE(result.ok) << result.report;
  }

  // Must stay declared ahead of the interpreter, which is initialised with it: members are built
  // in the order of their declaration.
  mxstest::FakeScene scene;
  // Built while the scene is still empty, since the constructor body adds the nodes afterwards. It
  // lives as long as the test, so a global set by one run is still there after it.
  mxs::Interpreter interpreter{scene};
};

// Nine calls for each of the two hairy objects, in scene order; Plane002 and Line004 cause none.
// The entry for the rename still shows the old name, Shape001, and later entries show the new one,
// so Box001 in those lines is the new shape and not the geometry. Reading the modifier's
// properties leaves no entry.
const std::vector<std::string> kHairLog = {
    "ConvertHairsToSplines Box001 -> Shape001",
    "set Shape001.name = \"Box001\"",
    "custAttributes.add Box001 orbenza_hair_and_fur_data",
    "set Box001.orbenza_start_radius = 2.0",
    "set Box001.orbenza_end_radius = 0.5",
    "set Box001.orbenza_root_color = (color 255 0 0)",
    "set Box001.orbenza_tip_color = (color 0 0 255)",
    "set Box001.orbenza_hue = 10.0",
    "set Box001.orbenza_value = 50.0",
    "ConvertHairsToSplines Teapot003 -> Shape002",
    "set Shape002.name = \"Teapot003\"",
    "custAttributes.add Teapot003 orbenza_hair_and_fur_data",
    "set Teapot003.orbenza_start_radius = 1.25",
    "set Teapot003.orbenza_end_radius = 1.25",
    "set Teapot003.orbenza_root_color = (color 204 204 204)",
    "set Teapot003.orbenza_tip_color = (color 204 204 204)",
    "set Teapot003.orbenza_hue = 0.0",
    "set Teapot003.orbenza_value = 25.0",
};

TEST_F(HairScripts, HairScriptMakesOneShapePerHairModifierWithTheHairValues) {
  run(kHairToCurves);
  EXPECT_EQ(scene.log(), kHairLog);

  // The new shapes carry the attribute with its seven parameters in id order; orbenza_delete keeps
  // its default.
  const std::vector<std::shared_ptr<mxstest::FakeNode>> nodes = scene.liveNodes();
  // Four original nodes plus two shapes. The check is fatal because nodes[4] is read next.
  ASSERT_EQ(nodes.size(), 6u);
  // The shape made from Box001. nodes[0] has the same name, so isShape() is what tells the two
  // apart.
  const auto& shape = nodes[4];
  ASSERT_TRUE(shape->isShape());
  ASSERT_EQ(shape->name(), "Box001");
  ASSERT_EQ(shape->baseObject()->attributes().size(), 1u);
  const mxstest::FakeCustomAttribute& attribute = shape->baseObject()->attributes()[0];
  EXPECT_EQ(attribute.definition->name, "orbenza_hair_and_fur_data");
  EXPECT_EQ(attribute.definition->blockName, "data");
  // The script assigns six of these; the third is the one it leaves untouched.
  const std::vector<std::string> values = {"2.0", "0.5", "true", "(color 255 0 0)", "(color 0 0 255)", "10.0", "50.0"};
  ASSERT_EQ(attribute.values.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(attribute.values[i].describe(), values[i]) << i;

  // The definition is also the script's global, as the host keeps it.
  EXPECT_EQ(interpreter.global("orbenza_hair_and_fur_data").describe(), "<AttributeDef:orbenza_hair_and_fur_data>");
}

TEST_F(HairScripts, DefinitionHasSevenTypedParametersInOrderWithTheirDefaults) {
  run(kHairToCurves);
  const Value definition = interpreter.global("orbenza_hair_and_fur_data");
  // Fatal, because asAttributeDef() below relies on this kind.
  ASSERT_EQ(definition.kind(), mxs::ValueKind::AttributeDef);
  struct Expected {
    const char* name;
    const char* type;
    const char* value;
    bool given;
  };
  // The loop pairs rows and parameters by index, so the rows keep the order of the parameters
  // block. The script writes default:1 for a #float and the definition holds 1.0. The two colours
  // are written without a default: they hold black, and given is false to tell that from a black
  // that was spelled out.
  const Expected expected[] = {{"orbenza_start_radius", "#float", "1.0", true},
                               {"orbenza_end_radius", "#float", "1.0", true},
                               {"orbenza_delete", "#boolean", "true", true},
                               {"orbenza_root_color", "#color", "(color 0 0 0)", false},
                               {"orbenza_tip_color", "#color", "(color 0 0 0)", false},
                               {"orbenza_hue", "#float", "10.0", true},
                               {"orbenza_value", "#float", "50.0", true}};
  const auto& parameters = definition.asAttributeDef()->parameters;
  // Fatal, because the loop runs to parameters.size() and an eighth parameter would read past the
  // end of expected.
  ASSERT_EQ(parameters.size(), 7u);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    EXPECT_EQ(parameters[i].name, expected[i].name);
    EXPECT_EQ(mxs::parameterTypeName(parameters[i].type), expected[i].type) << parameters[i].name;
    EXPECT_EQ(parameters[i].defaultValue.describe(), expected[i].value) << parameters[i].name;
    EXPECT_EQ(parameters[i].hasDefault, expected[i].given) << parameters[i].name;
  }
}

TEST_F(HairScripts, DeleteScriptRemovesExactlyTheShapesWhoseBaseObjectHasTheProperty) {
  run(kHairToCurves);
  // The parameter's value does not matter, only that the property exists.
  scene.liveNodes()[5]->baseObject()->setProperty("orbenza_delete", Value::boolean(false));
  // Drops the hair script's entries, so that the comparison below sees the delete calls alone.
  scene.log().clear();

  run(kDeleteCurves);
  // These are the shapes, which took over the names of their source objects. The log alone cannot
  // show that, hence the look at the remaining nodes.
  EXPECT_EQ(scene.log(), (std::vector<std::string>{"delete Box001", "delete Teapot003"}));
  std::vector<std::string> left;
  for (const auto& node : scene.liveNodes()) left.push_back(node->name());
  // The order proves that the geometry survived. Had the two hairy objects gone instead, the list
  // would read Plane002, Line004, Box001, Teapot003.
  EXPECT_EQ(left, (std::vector<std::string>{"Box001", "Plane002", "Teapot003", "Line004"}));
}

// One interpreter and one scene serve the three rounds, so the definition is assigned again to a
// global that already exists.
TEST_F(HairScripts, EveryFrameMakesAndDeletesItsShapesAgain) {
  for (int frame = 0; frame < 3; ++frame) {
    scene.log().clear();
    run(kHairToCurves);
    EXPECT_EQ(scene.log().size(), kHairLog.size()) << frame;
    // Shapes left over from the round before would make this 8 in the second round.
    EXPECT_EQ(scene.liveNodes().size(), 6u) << frame;
    run(kDeleteCurves);
    EXPECT_EQ(scene.liveNodes().size(), 4u) << frame;
  }
}

TEST_F(HairScripts, SceneWithoutHairLeavesEverythingAlone) {
  // A scene of its own, since the fixture's already holds hairy objects.
  mxstest::FakeScene bare;
  bare.addGeometry("Box001");
  bare.addShape("Circle002");
  mxs::Interpreter runner(bare);
  EXPECT_TRUE(runner.run(kHairToCurves).ok);
  EXPECT_TRUE(runner.run(kDeleteCurves).ok);
  // The hair script still builds its attribute definition here, which is not a call on the scene
  // and so leaves no entry.
  EXPECT_TRUE(bare.log().empty());
  EXPECT_EQ(bare.liveNodes().size(), 2u);
}

// Other ways to write the same hair script: each must make the same calls with the same values.
struct Variant {
  const char* name;
  const char* script;
};

// The first variant gives the root colour a default of 204 204 204, which must not show because
// the script assigns the colour later; its rollout and handler must parse without adding a call.
// The second keeps the definition in a global named def, yet the log must show the name given
// after attributes. It also reads its values back from an array whose first index is 1.
const Variant kVariants[] = {
    {"modifier by property and if instead of where", R"(
global orbenza_hair_and_fur_data
orbenza_hair_and_fur_data = attributes "orbenza_hair_and_fur_data" version:1
(
  parameters data rollout:params
  (
    orbenza_start_radius type:#float default:1 animatable:false
    orbenza_end_radius type:#float default:1.0
    orbenza_delete type:#boolean default:on
    orbenza_root_color type:#color default:(color 204 204 204)
    orbenza_tip_color type:#color default:(color 0 0 0 255)
    orbenza_hue type:#float default:10
    orbenza_value type:#float default:50
  )
  rollout params "Hair data" width:160
  (
    spinner s1 "Start" range:[0, 100, 1]
    on s1 changed v do ( print v )
  )
)
for OBJ in geometry do
  if OBJ != undefined and isProperty OBJ #Hair_and_Fur then
  (
    m = OBJ.Hair_and_Fur
    root = m.hairRootThickness; tip = m.hairTipThickness
    tc = m.materialTipColor; rc = m.materialRootColor
    hv = m.materialHueVariation; vv = m.materialValueVariation
    n = OBJ.name
    s = m.convertHairsToSplines instance:OBJ
    s.name = n
    custattributes.add s orbenza_hair_and_fur_data
    s.orbenza_start_radius = root; s.orbenza_end_radius = tip
    s.orbenza_root_color = rc; s.orbenza_tip_color = tc
    s.orbenza_hue = hv; s.orbenza_value = vv
  )
)"},
    {"a function over a collected list", R"(/* hair to curves */
def = attributes orbenza_hair_and_fur_data (
  parameters data (
    orbenza_start_radius type:#float default:1; orbenza_end_radius type:#float default:1
    orbenza_delete type:#boolean default:true
    orbenza_root_color type:#color; orbenza_tip_color type:#color
    orbenza_hue type:#float default:10; orbenza_value type:#float default:50
  )
)
fn hairToCurves src hair d =
(
  local values = #(hair.HairRootThickness, hair.HairTipThickness, hair.MaterialRootColor, \
                   hair.MaterialTipColor, hair.MaterialHueVariation, hair.MaterialValueVariation)
  local names = #(#orbenza_start_radius, #orbenza_end_radius, #orbenza_root_color, #orbenza_tip_color,
                  #orbenza_hue, #orbenza_value)
  local shape = hair.ConvertHairsToSplines instance:src
  shape.name = src.name
  custAttributes.add shape d
  shape.orbenza_start_radius = values[1]
  shape.orbenza_end_radius = values[2]
  shape.orbenza_root_color = values[3]
  shape.orbenza_tip_color = values[4]
  shape.orbenza_hue = values[5]
  shape.orbenza_value = values[6]
  names.count
)
hairy = for g in Geometry where g.modifiers[#hair_and_fur] != undefined collect g
for g in hairy do hairToCurves g g.modifiers["Hair_and_Fur"] def
)"},
};

TEST_F(HairScripts, CommonVariantsOfTheHairScriptMakeTheSameCalls) {
  for (const Variant& variant : kVariants) {
    // A new scene and interpreter for each variant, because the expected log starts at Shape001.
    // The nodes must match those of the fixture, as both share kHairLog.
    mxstest::FakeScene fresh;
    fresh.addHairyGeometry("Box001", 2.0, 0.5, kRed, kBlue, 10.0, 50.0);
    fresh.addGeometry("Plane002");
    fresh.addHairyGeometry("Teapot003", 1.25, 1.25, kGrey, kGrey, 0.0, 25.0);
    fresh.addShape("Line004");
    mxs::Interpreter runner(fresh);
    const mxs::RunResult result = runner.run(variant.script);
    ASSERT_TRUE(result.ok) << variant.name << "\n" << result.report;
    EXPECT_EQ(fresh.log(), kHairLog) << variant.name;
    // Also shows that the variant's shapes carry orbenza_delete, without which they would stay and
    // the count would be 6.
    ASSERT_TRUE(runner.run(kDeleteCurves).ok) << variant.name;
    EXPECT_EQ(fresh.liveNodes().size(), 4u) << variant.name;
  }
}

}  // namespace
