// Shapes and hair as curve geometry, and the host scripts that make and remove hair shapes.

// Project
#include "curvelists.h"
#include "hairscripts.h"
#include "plugin_fixture.h"
#include "scene_capture.h"
#include "sceneexporter.h"

// Host SDK
#include "CustAttrib.h"
#include "ICustAttribContainer.h"
#include "iparamb2.h"
#include "splshape.h"

// Host control (scenes built in code)
#include <hostrt/custattrib_control.h>
#include <hostrt/geometry_objects.h>
#include <hostrt/hair_control.h>
#include <hostrt/materials_objects.h>
#include <hostrt/scene_control.h>
#include <hostrt/shapes_control.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;

// These tests build spline shapes in the host scene, pass them through SceneExporter into a
// SceneCapture and check the scene document read back. Knots and MakeShape supply the geometry,
// AddHairAttribute marks a shape as hair, AddShape puts it in a node, and Export writes the nodes
// and keeps the scene bounds for the test. Options must be set before Export, which builds a new
// exporter from them at each call. The last tests run the host scripts on a mesh with a hair
// modifier, and check that the parameters they define have the ids and names AddHairAttribute
// uses.
struct Knot {
  Point3 point, in, out;
};

// Each inner list becomes one spline, and an empty list gives a spline without knots. The closed
// flag applies to all splines of the shape. The shape comes out renderable, so a test of the
// skipping rules must switch that off afterwards.
std::unique_ptr<SplineShape> MakeShape(const std::vector<std::vector<Knot>>& splines, bool closed = false) {
  auto shape = std::make_unique<SplineShape>();
  for (const auto& knots : splines) {
    Spline3D* spline = shape->shape.NewSpline();
    for (const Knot& k : knots) {
      spline->AddKnot(SplineKnot(KTYPE_BEZIER, 0, k.point, k.in, k.out));
    }
    spline->SetClosed(closed ? 1 : 0);
  }
  shape->SetRenderable(TRUE);
  return shape;
}

// Knot i at (10 i, 0, 0) with handles one unit before and after it in y.
std::vector<Knot> Knots(int count) {
  // Handles are absolute positions, not offsets from the knot: knot 1 is at (10, 0, 0) with its in
  // handle at (10, -1, 0) and its out handle at (10, 1, 0).
  std::vector<Knot> knots;
  for (int i = 0; i < count; ++i) {
    const Point3 p(10.0f * static_cast<float>(i), 0.0f, 0.0f);
    knots.push_back({p, p + Point3(0.0f, -1.0f, 0.0f), p + Point3(0.0f, 1.0f, 0.0f)});
  }
  return knots;
}

// The member order matters, because tests initialise by position and often give only the radii.
// The defaults have equal root and tip colours, the case that gets a plain diffuse material. Hue
// and value are in the units of the attribute, not of the scene: 10 is exported as 0.01 and 50 as
// 0.5.
struct HairAttribute {
  float start = 1.0f, end = 1.0f;
  Color root = Color(0.8f, 0.8f, 0.8f), tip = Color(0.8f, 0.8f, 0.8f);
  float hue = 10.0f, value = 50.0f;
};

// Builds by hand the attribute that the hair script creates, so shape export can be tested without
// running the script. The owner is the object, not its node. A second call adds a second attribute
// instead of replacing the first, and another name makes a lookalike.
void AddHairAttribute(Animatable* owner, const HairAttribute& hair, const wchar_t* name = kHairAttributeName) {
  hostrt::ParamBlock* block = hostrt::AddCustomAttribute(owner, name);
  // Ids 0 to 6 must stay in step with the script's definition order, which the script test below
  // checks one by one.
  block->AddParam(0, L"orbenza_start_radius", L"orbenza_start_radius", static_cast<ParamType2>(TYPE_FLOAT));
  block->AddParam(1, L"orbenza_end_radius", L"orbenza_end_radius", static_cast<ParamType2>(TYPE_FLOAT));
  block->AddParam(2, L"orbenza_delete", L"orbenza_delete", static_cast<ParamType2>(TYPE_BOOL));
  block->AddParam(3, L"orbenza_root_color", L"orbenza_root_color", static_cast<ParamType2>(TYPE_RGBA));
  block->AddParam(4, L"orbenza_tip_color", L"orbenza_tip_color", static_cast<ParamType2>(TYPE_RGBA));
  block->AddParam(5, L"orbenza_hue", L"orbenza_hue", static_cast<ParamType2>(TYPE_FLOAT));
  block->AddParam(6, L"orbenza_value", L"orbenza_value", static_cast<ParamType2>(TYPE_FLOAT));
  block->SetFloat(0, hair.start);
  block->SetFloat(1, hair.end);
  block->SetInt(2, 1);
  block->SetColor(3, hair.root);
  block->SetColor(4, hair.tip);
  block->SetFloat(5, hair.hue);
  block->SetFloat(6, hair.value);
}

class CurveExportTest : public PluginFixture {
 protected:
  // General curves are on so that plain shapes get through; tests that want hair alone switch them
  // off again.
  void SetUp() override {
    PluginFixture::SetUp();
    options = MakeOptions();
    options->generalCurves = true;
  }

  // The node takes over the shape, so thickness, attributes and the renderable flag are set before
  // this call, while the test still holds the pointer.
  INode* AddShape(const std::wstring& name, std::unique_ptr<Object> shape) {
    INode* node = hostrt::CreateNode(name);
    hostrt::SetNodeObject(node, std::move(shape));
    return node;
  }

  // Runs ExportShape for each node through one exporter; results in order.
  scenetext::Document Export(const std::vector<INode*>& nodes, std::vector<bool>* results = nullptr,
                             bool update = false, std::set<INode*> changed = {}) {
    // Declared before the exporter, so it is destroyed after it and outlives the wrapper the
    // exporter holds.
    SceneCapture capture;
    SceneExporter exporter(Core(), hostrt::SceneRoot(), options, std::move(changed));
    exporter.wrapper = capture.TakeWrapper();
    exporter.update = update;
    for (INode* node : nodes) {
      const bool written = exporter.ExportShape(node);
      // Results are appended without clearing, so a caller passes a fresh vector for each export.
      if (results != nullptr) {
        results->push_back(written);
      }
    }
    // Copied out because the exporter is gone once this method returns.
    bounds = exporter.sceneBounds;
    return capture.Read();
  }

  std::shared_ptr<Qel::Options> options;
  Box3 bounds;
};

// The result refers into the document, so the document must be kept in a variable for as long as
// the node is used. A missing geometry throws, since a fatal assertion cannot be used in a
// function that returns a value; the test framework reports the exception as a failure.
const scenetext::Node& Curves(const scenetext::Document& doc, const std::string& name) {
  const scenetext::Node* geometry = doc.get(Kind::Object, name).find_child(Kind::Geometry);
  if (geometry == nullptr || geometry->type != "qel_curves") {
    throw std::runtime_error("no curve geometry in " + name);
  }
  return *geometry;
}

// Three knots make two cubic segments that share the middle knot: 2 * 3 + 1 = 7 control points.
// The in handle of the first knot and the out handle of the last belong to no segment and do not
// appear.
TEST_F(CurveExportTest, OpenSplineOfTwoSegmentsHasSevenControlPoints) {
  auto shape = MakeShape({Knots(3)});
  AddHairAttribute(shape.get(), HairAttribute{2.0f, 0.5f});
  const scenetext::Document doc = Export({AddShape(L"Strand", std::move(shape))});
  const scenetext::Node& curves = Curves(doc, "Strand");
  EXPECT_EQ(curves.parameter("p").array().flat_numbers(),
            (std::vector<double>{0, 0, 0, 0, 1, 0, 10, -1, 0, 10, 0, 0, 10, 1, 0, 20, -1, 0, 20, 0, 0}));
  EXPECT_EQ(curves.parameter("nvertices").array().flat_numbers(), (std::vector<double>{7}));
  // The radius runs evenly over the control points from 2 to 0.5, so each of the six steps is 1.5
  // / 6 = 0.25.
  EXPECT_EQ(curves.parameter("pr").array().flat_numbers(), (std::vector<double>{2, 1.75, 1.5, 1.25, 1, 0.75, 0.5}));
  EXPECT_EQ(curves.parameter("order").integer(), 4);
}

TEST_F(CurveExportTest, ClosedSplineEndsWithTheFirstKnotsInHandle) {
  const scenetext::Document doc = Export({AddShape(L"Loop", MakeShape({Knots(3)}, true))});
  const std::vector<double> p = Curves(doc, "Loop").parameter("p").array().flat_numbers();
  // Closing adds a third segment from knot 2 back to knot 0: 3 * 3 + 1 = 10 points of three
  // numbers.
  ASSERT_EQ(p.size(), 30u);
  // Control point 8 is the in handle of knot 0, point 9 knot 0 again.
  EXPECT_EQ(std::vector<double>(p.begin() + 24, p.end()), (std::vector<double>{0, -1, 0, 0, 0, 0}));
}

TEST_F(CurveExportTest, PlainShapeGetsGreyDiffuseAndItsThickness) {
  auto shape = MakeShape({Knots(2)});
  shape->SetThickness(0, 2.5f);
  options->curveRadiusMultiplier = 0.5f;
  const scenetext::Document doc = Export({AddShape(L"Wire", std::move(shape))});
  const scenetext::Node& curves = Curves(doc, "Wire");
  // The shape's thickness times the multiplier: 2.5 * 0.5 = 1.25. The value per control point
  // stays 1, so the thickness is not applied twice.
  EXPECT_DOUBLE_EQ(curves.parameter("radius").number(), 1.25);
  EXPECT_EQ(curves.parameter("pr").array().flat_numbers(), (std::vector<double>{1, 1, 1, 1}));
  const scenetext::Node& material = doc.get(Kind::Material, "curve");
  const scenetext::Node* shader = material.find(Kind::Shader);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->type, "qel_diffuse");
  // The grey comes from a float, which does not hold 0.8 exactly, hence the tolerance.
  EXPECT_NEAR(shader->parameter("diffuse").number(0), 0.8, 1e-6);
}

// Equal root and tip colours give one diffuse shader with that colour. Different colours give a
// colour for each control point and a shader that randomizes hue and value.
TEST_F(CurveExportTest, HairColoursChooseTheMaterial) {
  HairAttribute same{1.0f, 1.0f, Color(0.5f, 0.25f, 0.125f), Color(0.5f, 0.25f, 0.125f)};
  HairAttribute different{1.0f, 1.0f, Color(0.0f, 0.0f, 0.0f), Color(1.0f, 0.5f, 0.25f)};
  auto plain = MakeShape({Knots(2)});
  AddHairAttribute(plain.get(), same);
  auto coloured = MakeShape({Knots(2)});
  AddHairAttribute(coloured.get(), different);
  const scenetext::Document doc =
      Export({AddShape(L"Same", std::move(plain)), AddShape(L"Fancy", std::move(coloured))});

  const scenetext::Node* diffuse = doc.get(Kind::Object, "Same").find(Kind::Material, "curve");
  ASSERT_NE(diffuse, nullptr);
  EXPECT_EQ(diffuse->find(Kind::Shader)->parameter("diffuse").number_values(), (std::vector<double>{0.5, 0.25, 0.125}));

  const scenetext::Node& fancy = doc.get(Kind::Object, "Fancy");
  const std::vector<double> colours = fancy.find_child(Kind::Geometry)->parameter("pcol").array().flat_numbers();
  // One segment has four control points of three colour components each.
  ASSERT_EQ(colours.size(), 12u);
  EXPECT_EQ(std::vector<double>(colours.end() - 3, colours.end()), (std::vector<double>{1, 0.5, 0.25}));
  // Red of the second control point, one third of the way from 0 at the root to 1 at the tip.
  EXPECT_NEAR(colours[3], 1.0 / 3.0, 1e-6);
  const std::vector<const scenetext::Node*> shaders = doc.find_all(Kind::Shader);
  // Without this flag the loop would pass when no such shader was written at all.
  bool randomized = false;
  for (const scenetext::Node* shader : shaders) {
    if (shader->type == "qel_curve_randomize") {
      randomized = true;
      // The two variations scale differently: hue 10 becomes 0.01, a thousandth, while value 50
      // becomes 0.5, a hundredth.
      EXPECT_NEAR(shader->parameter("hue").number(), 0.01, 1e-7);
      EXPECT_NEAR(shader->parameter("value").number(), 0.5, 1e-7);
      EXPECT_NO_THROW(shader->parameter("map").link());
    }
  }
  EXPECT_TRUE(randomized);
}

// The box has a diagonal of sqrt(3 * 3 + 4 * 4) = 5, and the expected radius is 0.0001 times that,
// 0.0005. The shape's thickness is left alone here.
TEST_F(CurveExportTest, HairRadiusComesFromTheBoundingBox) {
  // Knots and handles span (0, 0, 0) to (3, 4, 0).
  auto shape = MakeShape({{{Point3(0.0f, 0.0f, 0.0f), Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f)},
                           {Point3(3.0f, 4.0f, 0.0f), Point3(2.0f, 3.0f, 0.0f), Point3(3.0f, 4.0f, 0.0f)}}});
  AddHairAttribute(shape.get(), HairAttribute{});
  shape->SetRenderable(FALSE);
  const scenetext::Document doc = Export({AddShape(L"Hair", std::move(shape))});
  // Hair is written even when its shape does not render.
  EXPECT_NEAR(Curves(doc, "Hair").parameter("radius").number(), 0.0005, 1e-9);
  EXPECT_FLOAT_EQ(bounds.pmax.y, 4.0f);
}

// The two attributes have the same name and differ in both radii, so 3 at the root and 1 at the
// tip can only come from the second.
TEST_F(CurveExportTest, TheLaterOfTwoHairAttributesCounts) {
  auto shape = MakeShape({Knots(2)});
  AddHairAttribute(shape.get(), HairAttribute{5.0f, 5.0f});
  AddHairAttribute(shape.get(), HairAttribute{3.0f, 1.0f});
  const scenetext::Document doc = Export({AddShape(L"Twice", std::move(shape))});
  const std::vector<double> radii = Curves(doc, "Twice").parameter("pr").array().flat_numbers();
  ASSERT_EQ(radii.size(), 4u);
  EXPECT_EQ(radii.front(), 3.0);
  EXPECT_EQ(radii.back(), 1.0);
}

TEST_F(CurveExportTest, OnlyTheExactAttributeNameMarksHair) {
  options->generalCurves = false;
  auto lookalike = MakeShape({Knots(2)});
  // This name differs from the real one in its capitals alone.
  AddHairAttribute(lookalike.get(), HairAttribute{}, L"Orbenza_Hair_And_Fur_Data");
  auto hair = MakeShape({Knots(2)});
  AddHairAttribute(hair.get(), HairAttribute{3.0f, 1.0f});
  // The trailing space is the point. This attribute comes after the real one, and the later of two
  // matches counts, so a looser comparison would give a radius of 5 instead of 3.
  AddHairAttribute(hair.get(), HairAttribute{5.0f, 5.0f}, L"orbenza_hair_and_fur_data ");
  std::vector<bool> results;
  const scenetext::Document doc =
      Export({AddShape(L"Lookalike", std::move(lookalike)), AddShape(L"Hair", std::move(hair))}, &results);
  // With general curves off only hair is written.
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(Curves(doc, "Hair").parameter("pr").array().flat_numbers().front(), 3.0);
}

// A spline shape whose destruction is counted.
class CountedSplineShape : public SplineShape {
 public:
  // The counter is held by reference and must outlive the shape, which writes to it in its
  // destructor.
  explicit CountedSplineShape(int& released) : released_(released) {}
  ~CountedSplineShape() override { ++released_; }

 private:
  int& released_;
};

// A procedural shape: every conversion hands out a new spline shape, which the caller releases.
class ProceduralShape : public ShapeObject {
 public:
  // Both counters belong to the test and are written during the export, so they must live as long
  // as the node that holds this shape.
  ProceduralShape(bool renderable, int& made, int& released)
      : renderable_(renderable), made_(made), released_(released) {}
  Class_ID ClassID() override { return Class_ID(0x5c3e0001, 0x0b7d2a19); }
  int CanConvertToType(Class_ID obtype) override { return obtype == Class_ID(SPLINESHAPE_CLASS_ID, 0) ? 1 : 0; }
  // Any type other than the spline shape gives null and is not counted. Otherwise the caller gets
  // ownership of the copy, so made and released agree only once every copy has been deleted.
  Object* ConvertToType(TimeValue, Class_ID obtype) override {
    if (CanConvertToType(obtype) == 0) {
      return nullptr;
    }
    auto copy = std::make_unique<CountedSplineShape>(released_);
    Spline3D* spline = copy->shape.NewSpline();
    for (const Knot& k : Knots(2)) {
      spline->AddKnot(SplineKnot(KTYPE_BEZIER, 0, k.point, k.in, k.out));
    }
    copy->SetRenderable(renderable_ ? TRUE : FALSE);
    ++made_;
    return copy.release();
  }

 private:
  bool renderable_;
  int& made_;
  int& released_;
};

// A shape that does not render is still converted once, so the path that skips it has a copy to
// release too. Each pass therefore expects one made and one released.
TEST_F(CurveExportTest, ConvertedShapesAreReleasedWhetherWrittenOrSkipped) {
  for (bool renderable : {true, false}) {
    SCOPED_TRACE(renderable ? "written" : "not renderable");
    int made = 0;
    int released = 0;
    INode* node = AddShape(L"Circle", std::make_unique<ProceduralShape>(renderable, made, released));
    std::vector<bool> results;
    const scenetext::Document doc = Export({node}, &results);
    EXPECT_EQ(results, std::vector<bool>{renderable});
    EXPECT_EQ(made, 1);
    EXPECT_EQ(released, 1);
    if (renderable) {
      EXPECT_EQ(Curves(doc, "Circle").parameter("nvertices").array().flat_numbers(), (std::vector<double>{4}));
    }
    // The shape in this node refers to the counters of this pass, so the node is deleted before
    // they go out of scope.
    hostrt::DeleteNode(node);
  }
}

// Every skipped case fails exactly one condition, so a failure points at the rule that broke. The
// changed set matters in an update alone: the plain export is written although its node is not in
// the set.
TEST_F(CurveExportTest, SwitchesAndUpdatesSkipOrdinaryShapes) {
  struct Case {
    const char* name;
    bool generalCurves;
    bool renderable;
    bool update;
    bool changed;
    bool written;
  };
  const Case cases[] = {
      {"general curves off", false, true, false, false, false},
      {"unchanged in an update", true, true, true, false, false},
      {"changed in an update", true, true, true, true, true},
      {"not renderable", true, false, false, false, false},
      {"plain export", true, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options->generalCurves = c.generalCurves;
    auto shape = MakeShape({Knots(2)});
    shape->SetRenderable(c.renderable ? TRUE : FALSE);
    INode* node = AddShape(L"Wire", std::move(shape));
    // Filled after the node is made, because the set holds node pointers.
    std::set<INode*> changed;
    if (c.changed) {
      changed.insert(node);
    }
    std::vector<bool> results;
    const scenetext::Document doc = Export({node}, &results, c.update, changed);
    EXPECT_EQ(results, std::vector<bool>{c.written});
    // The returned flag and the document are checked separately, so a shape reported as skipped
    // but still written would be noticed.
    EXPECT_EQ(doc.find(Kind::Object, "Wire") != nullptr, c.written);
    // Skipped shapes enlarge the scene bounds too.
    EXPECT_FALSE(bounds.IsEmpty());
    hostrt::DeleteNode(node);
  }
}

TEST_F(CurveExportTest, HairIsExportedInAnUpdateEvenWhenUnchanged) {
  options->generalCurves = false;
  auto shape = MakeShape({Knots(2)});
  AddHairAttribute(shape.get(), HairAttribute{});
  std::vector<bool> results;
  // The changed set is left empty, and general curves are off as well, so the shape passes because
  // it is hair.
  Export({AddShape(L"Hair", std::move(shape))}, &results, true);
  EXPECT_EQ(results, std::vector<bool>{true});
}

// The export still reports success here: the object and its geometry are written, with empty
// arrays in place of control points.
TEST_F(CurveExportTest, ShapeWithoutBezierFormWritesNoCurves) {
  std::vector<bool> results;
  const scenetext::Document doc = Export({AddShape(L"Text", hostrt::MakeShapeWithoutBezier())}, &results);
  EXPECT_EQ(results, std::vector<bool>{true});
  const scenetext::Node& curves = Curves(doc, "Text");
  EXPECT_TRUE(curves.parameter("p").array().flat_numbers().empty());
  EXPECT_TRUE(curves.parameter("nvertices").array().flat_numbers().empty());
}

// A single knot or none makes no segment, so only the middle spline counts, with 1 * 3 + 1 = 4
// points. The radius array must shrink with it, or radii and points would no longer match.
TEST_F(CurveExportTest, SplinesWithoutSegmentsAreLeftOut) {
  auto shape = MakeShape({Knots(1), Knots(2), {}});
  const scenetext::Document doc = Export({AddShape(L"Bits", std::move(shape))});
  const scenetext::Node& curves = Curves(doc, "Bits");
  EXPECT_EQ(curves.parameter("nvertices").array().flat_numbers(), (std::vector<double>{4}));
  EXPECT_EQ(curves.parameter("pr").array().flat_numbers().size(), 4u);
}

// The condition asks whether the base object has a property of this name, not whether its value is
// true, so a shape carrying the attribute is deleted even with the flag off. Renaming the
// parameter in the hair script alone would leave the temporary shapes in the scene.
TEST(HairScriptsTest, DeleteScriptIsTheOneLine) {
  EXPECT_EQ(DeleteCurvesScript,
            L"for OBJ in Shapes where isProperty OBJ.baseObject #orbenza_delete == true do "
            L"( if OBJ != undefined do delete OBJ )");
}

// A quad of four vertices carrying a hair and fur modifier.
INode* AddHairyQuad(const std::wstring& name, const hostrt::HairSettings& settings) {
  // The scene export test expects four strands from this quad, so a change to the mesh can change
  // the counts it checks.
  hostrt::MeshDescription mesh;
  mesh.vertices = {Point3(0.0f, 0.0f, 0.0f), Point3(4.0f, 0.0f, 0.0f), Point3(4.0f, 4.0f, 0.0f),
                   Point3(0.0f, 4.0f, 0.0f)};
  mesh.faces = {{{0, 1, 2}, 1, 0}, {{0, 2, 3}, 1, 0}};
  INode* node = hostrt::CreateNode(name);
  hostrt::SetNodeObject(node, hostrt::MakeEditableMesh(mesh));
  hostrt::AddNodeModifier(node, std::make_unique<hostrt::HairModifier>(settings));
  return node;
}

// Counts the node itself and everything below it, so a root without children gives 1.
int CountNodes(INode* node) {
  int count = 1;
  for (int i = 0; i < node->NumberOfChildren(); ++i) {
    count += CountNodes(node->GetChildNode(i));
  }
  return count;
}

// The first shape node below the root, or null.
INode* FindShapeNode() {
  // The search goes by object type because the hair script names its shape after the mesh node,
  // and a search by name could find either. Direct children of the root alone are looked at, each
  // by its evaluated object at time 0.
  INode* root = hostrt::SceneRoot();
  for (int i = 0; i < root->NumberOfChildren(); ++i) {
    INode* child = root->GetChildNode(i);
    if (child->EvalWorldState(0).obj->SuperClassID() == SHAPE_CLASS_ID) {
      return child;
    }
  }
  return nullptr;
}

TEST_F(CurveExportTest, HairScriptCarriesTheHairIntoTheAttributeAndTheDeleteScriptRemovesIt) {
  hostrt::HairSettings settings;
  settings.rootThickness = 6.0f;
  settings.tipThickness = 2.0f;
  // The modifier holds colours from 0 to 255 and the attribute from 0 to 1: blue 51 / 255 gives
  // the 0.2 expected below, and green 102 / 255 the 0.4.
  settings.rootColor = Color(255.0f, 0.0f, 51.0f);
  settings.tipColor = Color(0.0f, 102.0f, 255.0f);
  settings.hueVariation = 20.0f;
  settings.valueVariation = 40.0f;
  AddHairyQuad(L"Fur", settings);
  RunHostScript(HairToCurvesScript);

  INode* shapeNode = FindShapeNode();
  ASSERT_NE(shapeNode, nullptr);
  EXPECT_EQ(std::wstring(shapeNode->GetName()), L"Fur");
  // The attribute sits on the base object, which is also where the delete script looks for its
  // property.
  ICustAttribContainer* container = hostrt::NodeBaseObject(shapeNode)->GetCustAttribContainer();
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->GetNumCustAttribs(), 1);
  IParamBlock2* block = container->GetCustAttrib(0)->GetParamBlock(0);
  ASSERT_NE(block, nullptr);
  // The definition order fixes the ids that the shape export reads.
  struct Parameter {
    const wchar_t* name;
    int type;
  };
  const Parameter parameters[] = {{L"orbenza_start_radius", TYPE_FLOAT}, {L"orbenza_end_radius", TYPE_FLOAT},
                                  {L"orbenza_delete", TYPE_BOOL},        {L"orbenza_root_color", TYPE_RGBA},
                                  {L"orbenza_tip_color", TYPE_RGBA},     {L"orbenza_hue", TYPE_FLOAT},
                                  {L"orbenza_value", TYPE_FLOAT}};
  // A fatal check, because the loop below indexes a table of seven entries.
  ASSERT_EQ(block->NumParams(), 7);
  for (int id = 0; id < 7; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(block->IndextoID(id), id);
    EXPECT_EQ(std::wstring(block->GetParamDef(static_cast<ParamID>(id)).int_name), parameters[id].name);
    EXPECT_EQ(static_cast<int>(block->GetParameterType(static_cast<ParamID>(id))), parameters[id].type);
  }
  EXPECT_FLOAT_EQ(block->GetFloat(0, 0, 0), 6.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(1, 0, 0), 2.0f);
  EXPECT_EQ(block->GetInt(2, 0, 0), 1);
  Color root;
  Color tip;
  Interval validity;
  block->GetValue(3, 0, root, validity, 0);
  block->GetValue(4, 0, tip, validity, 0);
  EXPECT_FLOAT_EQ(root.b, 0.2f);
  EXPECT_FLOAT_EQ(tip.g, 0.4f);
  EXPECT_FLOAT_EQ(block->GetFloat(5, 0, 0), 20.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(6, 0, 0), 40.0f);

  RunHostScript(DeleteCurvesScript);
  EXPECT_EQ(FindShapeNode(), nullptr);
  // The one child left is the meshed quad, which the delete script passes over because it is no
  // shape.
  EXPECT_EQ(hostrt::SceneRoot()->NumberOfChildren(), 1);
}

TEST(HairScriptsTest, ScriptsRunWithTheirErrorsReported) {
  // Capture must start before the script runs, and fetching the text ends it. A script that does
  // not parse has to leave a message on the error stream instead of failing silently.
  testing::internal::CaptureStderr();
  RunHostScript(L"for x in )");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("-- Syntax error"), std::string::npos);
}

TEST_F(CurveExportTest, HairScriptsExportTheHairAndLeaveTheSceneAsItWas) {
  hostrt::HairSettings settings;
  settings.rootThickness = 6.0f;
  settings.tipThickness = 2.0f;
  settings.rootColor = Color(255.0f, 0.0f, 0.0f);
  settings.tipColor = Color(0.0f, 0.0f, 255.0f);
  settings.hueVariation = 20.0f;
  settings.valueVariation = 40.0f;
  AddHairyQuad(L"Fur", settings);
  const int before = CountNodes(hostrt::SceneRoot());

  options->hairAndFur = true;
  // With general curves off, curves in the document can come from hair alone.
  options->generalCurves = false;
  options->cameras = false;
  SceneCapture capture;
  {
    // The inner block destroys the exporter, and with it the wrapper it holds, before the capture
    // is read.
    SceneExporter exporter(Core(), hostrt::SceneRoot(), options, std::set<INode*>());
    exporter.wrapper = capture.TakeWrapper();
    exporter.ExportScene(true, true, 0);
  }
  const scenetext::Document doc = capture.Read();
  // An equal count shows that the shapes made for the export were removed again.
  EXPECT_EQ(CountNodes(hostrt::SceneRoot()), before);

  std::vector<const scenetext::Node*> curves;
  for (const scenetext::Node* geometry : doc.find_all(Kind::Geometry)) {
    if (geometry->type == "qel_curves") {
      curves.push_back(geometry);
    }
  }
  // All strands share one geometry, told apart by their entries in the vertex counts.
  ASSERT_EQ(curves.size(), 1u);
  const std::vector<double> radii = curves[0]->parameter("pr").array().flat_numbers();
  // Four strands of two segments: seven control points each, from root to tip thickness.
  EXPECT_EQ(curves[0]->parameter("nvertices").array().flat_numbers(), (std::vector<double>{7, 7, 7, 7}));
  ASSERT_EQ(radii.size(), 28u);
  EXPECT_DOUBLE_EQ(radii[0], 6.0);
  // Index 6 is the last point of the first strand; index 7 would already be the root of the
  // second.
  EXPECT_DOUBLE_EQ(radii[6], 2.0);
  const std::vector<double> colours = curves[0]->parameter("pcol").array().flat_numbers();
  // 28 control points of three components each.
  ASSERT_EQ(colours.size(), 84u);
  EXPECT_EQ(std::vector<double>(colours.begin(), colours.begin() + 3), (std::vector<double>{1, 0, 0}));
  // The tip of the first strand starts at 6 * 3 = 18.
  EXPECT_EQ(std::vector<double>(colours.begin() + 18, colours.begin() + 21), (std::vector<double>{0, 0, 1}));
  bool randomized = false;
  for (const scenetext::Node* shader : doc.find_all(Kind::Shader)) {
    if (shader->type == "qel_curve_randomize") {
      randomized = true;
      // The same scaling as for an attribute set by hand: 20 becomes 0.02 and 40 becomes 0.4.
      EXPECT_NEAR(shader->parameter("hue").number(), 0.02, 1e-7);
      EXPECT_NEAR(shader->parameter("value").number(), 0.4, 1e-7);
    }
  }
  EXPECT_TRUE(randomized);
}

}  // namespace
