// The runtime's splines and shapes, custom attributes, the hair and fur modifier, and the scripts
// run through ExecuteMAXScriptScript.

// Host stand-in control
#include "hostrt/custattrib_control.h"
#include "hostrt/geometry_objects.h"
#include "hostrt/hair_control.h"
#include "hostrt/materials_objects.h"
#include "hostrt/reset.h"
#include "hostrt/scene_control.h"
#include "hostrt/scene_nodes.h"

// Host SDK
#include "CustAttrib.h"
#include "ICustAttribContainer.h"
#include "ifnpub.h"
#include "inode.h"
#include "maxscript/maxscript.h"
#include "paramtype.h"
#include "splshape.h"

// Third party
#include <gtest/gtest.h>

// Standard library
#include <new>
#include <string>
#include <vector>

namespace {

class ShapesRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { hostrt::ResetHost(); }
  void TearDown() override { hostrt::ResetHost(); }
};

// Lays knots along x at 0, 3, 6 and so on, with handles one unit to either side. That is a third
// of the spacing, so a segment between neighbours is evenly paced. Zero knots gives an empty
// spline.
Spline3D MakeSpline(int knots, bool closed) {
  Spline3D spline;
  for (int i = 0; i < knots; ++i) {
    const Point3 p(static_cast<float>(3 * i), 0.0f, 0.0f);
    spline.AddKnot(SplineKnot(KTYPE_BEZIER, 0, p, p - Point3(1.0f, 0.0f, 0.0f), p + Point3(1.0f, 0.0f, 0.0f)));
  }
  spline.SetClosed(closed ? 1 : 0);
  return spline;
}

TEST_F(ShapesRuntimeTest, SplineSegmentsAndInterpolation) {
  Spline3D open = MakeSpline(3, false);
  Spline3D closed = MakeSpline(3, true);
  Spline3D empty = MakeSpline(0, false);
  // An open spline has one segment fewer than knots, and a closed one has as many as knots because
  // of the segment back to the start. An empty spline must give 0, not -1.
  EXPECT_EQ(open.Segments(), 2);
  EXPECT_EQ(closed.Segments(), 3);
  EXPECT_EQ(empty.Segments(), 0);
  // Segment 1 runs from knot 1 at x = 3 to knot 2 at x = 6, and parameter 1 is its end.
  EXPECT_FLOAT_EQ(open.InterpBezier3D(1, 1.0f).x, 6.0f);
  // Straight handles a third of the way along: the midpoint lies halfway.
  EXPECT_FLOAT_EQ(open.InterpBezier3D(0, 0.5f).x, 1.5f);
  // The closing segment runs back to knot 0.
  EXPECT_FLOAT_EQ(closed.InterpBezier3D(2, 1.0f).x, 0.0f);
  // Handles are absolute positions and pull the curve off the chord: (p0 + 3 h0 + 3 h1 + p1) / 8
  // halfway, and the cubic Bernstein weights elsewhere.
  Spline3D bent;
  // The handles are given as incoming, then outgoing. The segment uses the outgoing one of its
  // first knot, (0, 3), and the incoming one of its second, (3, 3); the other two must have no
  // influence.
  bent.AddKnot(
      SplineKnot(KTYPE_BEZIER, 0, Point3(0.0f, 0.0f, 0.0f), Point3(0.0f, -3.0f, 0.0f), Point3(0.0f, 3.0f, 0.0f)));
  bent.AddKnot(
      SplineKnot(KTYPE_BEZIER, 0, Point3(3.0f, 0.0f, 0.0f), Point3(3.0f, 3.0f, 0.0f), Point3(3.0f, -3.0f, 0.0f)));
  EXPECT_FLOAT_EQ(bent.InterpBezier3D(0, 0.5f).x, 1.5f);
  // (0 + 3 * 3 + 3 * 3 + 0) / 8 = 2.25.
  EXPECT_FLOAT_EQ(bent.InterpBezier3D(0, 0.5f).y, 2.25f);
  // At 0.25 the weights are 27/64, 27/64, 9/64 and 1/64, so x is (9 * 3 + 3) / 64 = 0.46875 and y
  // is (27 * 3 + 9 * 3) / 64 = 1.6875.
  EXPECT_FLOAT_EQ(bent.InterpBezier3D(0, 0.25f).x, 0.46875f);
  EXPECT_FLOAT_EQ(bent.InterpBezier3D(0, 0.25f).y, 1.6875f);
  EXPECT_FLOAT_EQ(open.GetInVec(2).x, 5.0f);
  EXPECT_FLOAT_EQ(open.GetOutVec(0).x, 1.0f);
  // Knot 9 does not exist; the spline answers with a zero coordinate.
  EXPECT_FLOAT_EQ(open.GetOutVec(9).x, 0.0f);
}

TEST_F(ShapesRuntimeTest, SplineShapeHandsOutIndependentCopies) {
  SplineShape shape;
  shape.shape.AddSpline(MakeSpline(2, false));
  BezierShape copy;
  ASSERT_TRUE(shape.CanMakeBezier());
  shape.MakeBezier(0, copy);
  ASSERT_EQ(copy.SplineCount(), 1);
  // Changes only the copy. If MakeBezier shared its splines with the shape, the knot count of the
  // source would grow to 3 as well.
  copy.GetSpline(0)->AddKnot(SplineKnot());
  EXPECT_EQ(shape.shape.GetSpline(0)->KnotCount(), 2);
  EXPECT_EQ(copy.GetSpline(0)->KnotCount(), 3);
  EXPECT_EQ(copy.GetSpline(1), nullptr);
  Box3 box;
  // The knots lie at x = 0 and x = 3, but the box reaches from -1 to 4 because it also encloses
  // the handles.
  shape.GetLocalBoundBox(0, nullptr, nullptr, box);
  EXPECT_FLOAT_EQ(box.pmin.x, -1.0f);
  EXPECT_FLOAT_EQ(box.pmax.x, 4.0f);
  EXPECT_TRUE(shape.CanConvertToType(Class_ID(SPLINESHAPE_CLASS_ID, 0)));
}

// GetName takes an argument from release 24000 on. Wrapping the difference here keeps the
// conditional code out of the tests.
const MCHAR* NameOf(CustAttrib* attribute) {
#if MAX_RELEASE >= 24000
  return attribute->GetName(false);
#else
  return attribute->GetName();
#endif
}

TEST_F(ShapesRuntimeTest, CustomAttributesKeepTheirOrderAndBlocks) {
  SplineShape shape;
  // The container does not exist until the first attribute is added, so callers have to check for
  // null.
  EXPECT_EQ(shape.GetCustAttribContainer(), nullptr);
  hostrt::ParamBlock* first = hostrt::AddCustomAttribute(&shape, L"first");
  // The parameter has to be declared before a value can be set. The value is read back at the end,
  // after a second attribute has been added, to show that the first block is not disturbed.
  first->AddParam(0, L"size", L"size", static_cast<ParamType2>(TYPE_FLOAT));
  first->SetFloat(0, 2.5f);
  hostrt::AddCustomAttribute(&shape, L"second");
  ICustAttribContainer* container = shape.GetCustAttribContainer();
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->GetNumCustAttribs(), 2);
  EXPECT_EQ(std::wstring(NameOf(container->GetCustAttrib(0))), L"first");
  EXPECT_EQ(std::wstring(NameOf(container->GetCustAttrib(1))), L"second");
  // An index equal to the count answers null.
  EXPECT_EQ(container->GetCustAttrib(2), nullptr);
  EXPECT_EQ(container->GetCustAttrib(0)->SuperClassID(), static_cast<SClass_ID>(CUST_ATTRIB_CLASS_ID));
  EXPECT_FLOAT_EQ(container->GetCustAttrib(0)->GetParamBlock(0)->GetFloat(0, 0, 0), 2.5f);
}

// Makes a 4 x 4 quad of two triangles that share the edge from vertex 0 to vertex 2, and puts a
// hair modifier on it at index 0. The default of 1000 strands is far above the four vertices, so
// the vertices set the limit.
INode* AddHairyQuad(const std::wstring& name, int strands = 1000) {
  hostrt::MeshDescription mesh;
  mesh.vertices = {Point3(0.0f, 0.0f, 0.0f), Point3(4.0f, 0.0f, 0.0f), Point3(4.0f, 4.0f, 0.0f),
                   Point3(0.0f, 4.0f, 0.0f)};
  mesh.faces = {{{0, 1, 2}, 1, 0}, {{0, 2, 3}, 1, 0}};
  INode* node = hostrt::CreateNode(name);
  hostrt::SetNodeObject(node, hostrt::MakeEditableMesh(mesh));
  hostrt::HairSettings settings;
  settings.strandCount = strands;
  hostrt::AddNodeModifier(node, std::make_unique<hostrt::HairModifier>(settings));
  return node;
}

// Flattens the shape into x, y, z per knot, strand after strand. With three knots per strand, a
// value is at 9 * strand + 3 * knot + axis. The cast is unchecked, so the node must evaluate to a
// shape.
std::vector<float> Knots(INode* node) {
  std::vector<float> values;
  BezierShape shape;
  static_cast<ShapeObject*>(node->EvalWorldState(0).obj)->MakeBezier(0, shape);
  for (int s = 0; s < shape.SplineCount(); ++s) {
    Spline3D* spline = shape.GetSpline(s);
    for (int k = 0; k < spline->KnotCount(); ++k) {
      const Point3 p = spline->GetKnotPoint(k);
      values.insert(values.end(), {p.x, p.y, p.z});
    }
  }
  return values;
}

TEST_F(ShapesRuntimeTest, HairBecomesOneStrandPerVertexDeterministically) {
  INode* fur = AddHairyQuad(L"Fur");
  auto* hair = static_cast<hostrt::HairModifier*>(hostrt::NodeModifier(fur, 0));
  INode* first = hair->ConvertHairsToSplines(fur);
  INode* second = hair->ConvertHairsToSplines(fur);
  EXPECT_EQ(std::wstring(first->GetName()), L"Fur");
  ASSERT_NE(first->EvalWorldState(0).obj, nullptr);
  EXPECT_EQ(first->EvalWorldState(0).obj->SuperClassID(), static_cast<SClass_ID>(SHAPE_CLASS_ID));
  const std::vector<float> knots = Knots(first);
  // Four strands, one per vertex, with three knots of three coordinates each: 36 values.
  EXPECT_EQ(knots.size(), 4u * 3u * 3u);
  // The two conversions must match exactly, value for value, not just within a tolerance.
  EXPECT_EQ(knots, Knots(second));
  // Strands grow from their vertex upward.
  EXPECT_FLOAT_EQ(knots[9 + 0], 4.0f);
  // Index 17 is strand 1, knot 2, z: the tip of the strand that is rooted at (4, 0, 0).
  EXPECT_FLOAT_EQ(knots[9 + 8], 10.0f);

  // Settings hands out a reference, so the change applies to the next conversion. With fewer
  // strands than vertices the count becomes the limit, and two strands give 18 values.
  hair->Settings().strandCount = 2;
  EXPECT_EQ(Knots(hair->ConvertHairsToSplines(fur)).size(), 2u * 9u);
  EXPECT_EQ(hostrt::LiveTemporaryCount(), 0);
}

TEST_F(ShapesRuntimeTest, ScriptsMakeAndDeleteHairShapes) {
  AddHairyQuad(L"Fur");
  // A node without an object, which the loop over Geometry has to pass over. It also fixes the
  // child order: Fur is 0, Empty is 1 and the new shape becomes 2.
  hostrt::CreateNode(L"Empty");
  // Defines an attribute block with two parameters, converts the hair of each matching node,
  // attaches the block to the new shape and copies the root thickness into size. The parameters
  // are numbered in order of declaration, so size is parameter 1.
  const wchar_t* make =
      L"def = attributes hairdata ( parameters data (\n"
      L"  orbenza_delete type:#boolean default:false\n"
      L"  size type:#float default:2\n"
      L") )\n"
      L"for OBJ in Geometry where OBJ.modifiers[#Hair_and_Fur] != undefined do (\n"
      L"  local s = OBJ.modifiers[#Hair_and_Fur].ConvertHairsToSplines instance:OBJ\n"
      L"  custAttributes.add s def\n"
      L"  s.size = OBJ.modifiers[#Hair_and_Fur].HairRootThickness\n"
      L")";
#if MAX_RELEASE >= 24000
  EXPECT_TRUE(ExecuteMAXScriptScript(make, MAXScript::ScriptSource::NonEmbedded, FALSE, nullptr, TRUE));
#else
  EXPECT_TRUE(ExecuteMAXScriptScript(make, FALSE, nullptr, TRUE));
#endif
  INode* shapeNode = hostrt::SceneRoot()->GetChildNode(2);
  ASSERT_NE(shapeNode, nullptr);
  // The attribute is looked up on the base object, not on the node.
  Object* base = hostrt::NodeBaseObject(shapeNode);
  ASSERT_NE(base->GetCustAttribContainer(), nullptr);
  IParamBlock2* block = base->GetCustAttribContainer()->GetCustAttrib(0)->GetParamBlock(0);
  // 15 comes from the modifier's root thickness; the declared default of 2 would mean that the
  // assignment had not run.
  EXPECT_FLOAT_EQ(block->GetFloat(1, 0, 0), 15.0f);

  // The condition asks whether the property exists, not what it holds. The new shape still has the
  // default false and is deleted all the same.
  const wchar_t* remove =
      L"for OBJ in Shapes where isProperty OBJ.baseObject #orbenza_delete == true do "
      L"( if OBJ != undefined do delete OBJ )";
#if MAX_RELEASE >= 24000
  EXPECT_TRUE(ExecuteMAXScriptScript(remove, MAXScript::ScriptSource::NonEmbedded, FALSE, nullptr, TRUE));
#else
  EXPECT_TRUE(ExecuteMAXScriptScript(remove, FALSE, nullptr, TRUE));
#endif
  // Only Fur and Empty remain, as neither is a shape with that property.
  EXPECT_EQ(hostrt::SceneRoot()->NumberOfChildren(), 2);
}

TEST_F(ShapesRuntimeTest, ScriptErrorsGoToStandardError) {
  // Capturing has to start before the script runs. Reading the captured text also ends the
  // capture, so the quiet run below starts a new one.
  testing::internal::CaptureStderr();
#if MAX_RELEASE >= 24000
  const BOOL loud = ExecuteMAXScriptScript(L"for x in )", MAXScript::ScriptSource::NonEmbedded, FALSE, nullptr, TRUE);
#else
  const BOOL loud = ExecuteMAXScriptScript(L"for x in )", FALSE, nullptr, TRUE);
#endif
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(loud, FALSE);
  EXPECT_NE(report.find("-- Syntax error"), std::string::npos) << report;

  testing::internal::CaptureStderr();
#if MAX_RELEASE >= 24000
  // With quiet errors the script still reports failure through its return value, but nothing may
  // reach standard error.
  const BOOL quiet = ExecuteMAXScriptScript(L"for x in )", MAXScript::ScriptSource::NonEmbedded, TRUE, nullptr, TRUE);
#else
  const BOOL quiet = ExecuteMAXScriptScript(L"for x in )", TRUE, nullptr, TRUE);
#endif
  EXPECT_EQ(quiet, FALSE);
  EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
}

// Runs a script quietly and hands back its value.
BOOL RunQuietly(const wchar_t* text, FPValue* result) {
#if MAX_RELEASE >= 24000
  return ExecuteMAXScriptScript(text, MAXScript::ScriptSource::NonEmbedded, TRUE, result, TRUE);
#else
  return ExecuteMAXScriptScript(text, TRUE, result, TRUE);
#endif
}

TEST_F(ShapesRuntimeTest, AScriptsValueComesBackThroughTheResult) {
  FPValue result;
  // The C++ literal holds a backslash and an n, which the script turns into a line feed. The value
  // of a script is that of its last expression, here t.
  ASSERT_TRUE(RunQuietly(L"local t = \"R\"\nt += \"ug\\n\"\nt", &result));
  ASSERT_EQ(result.type, static_cast<int>(TYPE_STRING));
  EXPECT_EQ(std::wstring(result.s), L"Rug\n");
  // The same result is reused on purpose: each successful run has to replace the type left by the
  // one before it.
  ASSERT_TRUE(RunQuietly(L"6 * 7", &result));
  EXPECT_EQ(result.type, static_cast<int>(TYPE_INT));
  EXPECT_EQ(result.i, 42);
  ASSERT_TRUE(RunQuietly(L"undefined", &result));
  EXPECT_EQ(result.type, static_cast<int>(FPValue::TYPE_VOID));
  // A failed script leaves the value as it was.
  EXPECT_FALSE(RunQuietly(L"for x in )", &result));
  EXPECT_EQ(result.type, static_cast<int>(FPValue::TYPE_VOID));
}

TEST_F(ShapesRuntimeTest, HairBeyondTheHostsMemoryFailsAsOutOfMemory) {
  INode* fur = AddHairyQuad(L"Fur");
  auto* hair = static_cast<hostrt::HairModifier*>(hostrt::NodeModifier(fur, 0));
  // Four strands of this many segments hold one knot more than the host's memory.
  hair->Settings().strandSegments = static_cast<int>(hostrt::HairModifier::kMaxHairKnots / 4);
  // Called directly, the conversion lets the exception through. The script run below must catch
  // the same failure and turn it into a false return and a message.
  EXPECT_THROW(hair->ConvertHairsToSplines(fur), std::bad_alloc);
  testing::internal::CaptureStderr();
  FPValue result;
#if MAX_RELEASE >= 24000
  const BOOL ran =
      ExecuteMAXScriptScript(L"for OBJ in Geometry do OBJ.modifiers[#Hair_and_Fur].ConvertHairsToSplines instance:OBJ",
                             MAXScript::ScriptSource::NonEmbedded, FALSE, &result, TRUE);
#else
  const BOOL ran = ExecuteMAXScriptScript(
      L"for OBJ in Geometry do OBJ.modifiers[#Hair_and_Fur].ConvertHairsToSplines instance:OBJ", FALSE, &result, TRUE);
#endif
  EXPECT_FALSE(ran);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("-- Runtime error: out of memory"), std::string::npos);
  // Nothing was made.
  EXPECT_EQ(hostrt::SceneRoot()->NumberOfChildren(), 1);
}

}  // namespace
