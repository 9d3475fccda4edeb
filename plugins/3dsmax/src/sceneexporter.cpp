// Own header
#include "sceneexporter.h"

// Project
#include "lightexporter.h"
#include "log.h"
#include "meshscratch.h"
#include "rendererversion.h"
#include "renderframesscript.h"
#include "scopeexit.h"
#include "textconversion.h"

// Host SDK
#include <GetCOREInterface.h>
#include <ILayerProperties.h>
#include <maxapi.h>
#include <object.h>
#include <plugapi.h>
#include <strclass.h>
#include <units.h>
#include <windows.h>

// Standard library
#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace {

const MCHAR* const kNoLinkMessage = _M("Could not connect to a existing Orbenza instance or launch a new.");
const MCHAR* const kErrorCaption = _M("Error");

// The lowest bit is clear in the three base values, so ExportScene can add kFlagLayers to each of
// them.
constexpr std::uint32_t kFlagsRender = 0x8400;
constexpr std::uint32_t kFlagsUpdate = 0x8000;
constexpr std::uint32_t kFlagsFile = 0;
constexpr std::uint32_t kFlagLayers = 1;

// The host's target object: geometry that has nothing to export.
const Class_ID kTargetClassId(TARGET_CLASS_ID, 0);

}  // namespace

SceneExporter::SceneExporter(Interface* ip, INode* root, std::shared_ptr<Qel::Options> options,
                             std::set<INode*> changedNodes)
    : ip(ip), root(root), options(std::move(options)), changedNodes(std::move(changedNodes)) {
  range.time = ip->GetTime();
  const Interval animRange = ip->GetAnimRange();
  range.start = animRange.Start();
  range.end = animRange.End();
  range.ticksPerFrame = GetTicksPerFrame();
  // this->options is needed: the plain name is the parameter, which was moved from in the
  // initialiser list and is now null.
  lightExporter = std::make_unique<LightExporter>(this->options, ip);
}

// Defined here because destroying the owned LightExporter needs its complete type, which this file
// includes.
SceneExporter::~SceneExporter() = default;

// Picks one of three roads: the live link, a single scene file, or a file per frame. The live road
// is taken whenever toFile is false, and animation does not change that choice.
bool SceneExporter::Export(const std::string& name, bool update, bool toFile, bool animation) {
  this->update = update;
  this->animation = animation;
  sceneFile = toFile ? std::wstring(CStr(name.c_str()).ToWStr().data()) : std::wstring();
  bool written = false;
  if (!toFile) {
    written = ExportLive(name);
  } else if (!animation) {
    written = ExportFile(name, true);
  } else {
    written = ExportFrames(name);
  }
  // Errors gathered during the walk are shown in one box at the end instead of interrupting it.
  // They do not change the result, which depends on the writing and on cancellation.
  if (!scriptErrors.empty()) {
    std::string text;
    for (const std::string& error : scriptErrors) text += (text.empty() ? "" : "\n") + error;
    ShowError(ToWide(text).c_str());
  }
  // A cancelled walk left nodes out.
  return written && !ip->GetCancel();
}

void SceneExporter::ReportScriptError(const std::string& text) {
  // The same text is kept once, in the order of first appearance, so a script that fails on each
  // frame does not fill the message box.
  if (std::find(scriptErrors.begin(), scriptErrors.end(), text) == scriptErrors.end()) {
    scriptErrors.push_back(text);
  }
}

bool SceneExporter::ExportLive(const std::string& name) {
  auto link = std::make_unique<qel::RepeatLinkFactory>();
  // Lowest and highest version are equal, which limits the link to this one major.
  link->set_version_range(kRendererMajor, kRendererMajor);
  link->set_scene_name(name);
  link->set_use_any_instance(true);
  // Ownership moves to sink on the next line; this plain pointer keeps the link's own methods
  // within reach and is valid until sink.reset().
  qel::RepeatLinkFactory* linkSink = link.get();
  sink = std::move(link);

  bool transferred = false;
  qel::InstanceInfo reached;
  try {
    wrapper = std::make_unique<qel::qelSceneapi_oo>(sink.get());
    // Without an interface no link came about: nothing is sent, transferred stays false, and the
    // user gets the message below.
    if (wrapper->api() != nullptr) {
      // Changed nodes alone would leave a renderer that never had the whole scene (another
      // instance, or a new one after a restart) with a fragment.
      reached = linkSink->connected_instance();
      // An update needs the instance that already received the whole scene. Id 0 is tested
      // separately because fullSceneInstance is also 0 after a failed or cancelled send, and the
      // two zeros would otherwise count as a match.
      if (update &&
          (reached.process_id == 0 || reached.process_id != fullSceneInstance || linkSink->connected_scene_empty())) {
        // This clears the member, not a local: IsChanged then accepts every node, and the flags
        // and the camera adjustment below become those of a full send.
        update = false;
      }
      ExportScene(!update, true, update ? kFlagsUpdate : kFlagsRender);
      transferred = true;
    }
  } catch (const std::exception& error) {
    // What the library and the conversions throw: a failed allocation, a failed conversion.
    transferred = false;
    QEL_LOG(LL_ERROR) << "the scene could not be sent to the renderer: " << error.what();
  }
  // Closing tells whether the renderer received the whole scene: a lost link leaves a new error.
  const std::string errorBeforeClose = linkSink->last_error();
  // The wrapper was built on the sink, so it goes first; close then ends the transfer, and only
  // after that does last_error tell how it went. The sink must stay alive until that comparison.
  wrapper.reset();
  sink->close();
  if (linkSink->last_error() != errorBeforeClose) transferred = false;
  sink.reset();
  // A cancelled walk sent part of the scene: no instance holds it whole.
  if (!update) fullSceneInstance = transferred && !ip->GetCancel() ? reached.process_id : 0;
  // Cancelling alone does not lead here: transferred stays true, no box appears, and Export
  // returns false through GetCancel.
  if (!transferred) ShowError(kNoLinkMessage);
  return transferred;
}

bool SceneExporter::ExportFile(const std::string& path, bool adjust) {
  bool written = true;
  std::string failure;
  // Stays null when the file sink's constructor throws, so the clean-up below knows that there is
  // nothing to discard.
  qel::LightFileFactory* fileSink = nullptr;
  try {
    auto file = std::make_unique<qel::LightFileFactory>(path);
    fileSink = file.get();
    sink = std::move(file);
    wrapper = std::make_unique<qel::qelSceneapi_oo>(sink.get());
    ExportScene(adjust, adjust, kFlagsFile);
    // Both steps belong inside the try block: an exception while the scene is finished or the file
    // closed must count as a failed export too.
    wrapper.reset();
    sink->close();
  } catch (const std::exception& error) {
    written = false;
    failure = error.what();
  }
  // The wrapper goes before its sink; a sink that failed to close reports nothing more here, and
  // a scene cut short by an error does not replace an earlier file.
  wrapper.reset();
  // Discarding has to happen while the sink still exists, hence before sink.reset().
  if (!written && fileSink != nullptr) fileSink->discard();
  sink.reset();
  if (!written) ShowError(ToWide(failure).c_str());
  return written;
}

bool SceneExporter::ExportFrames(const std::string& name) {
  // Cuts four characters without looking at them: "shot.nyv" becomes "shot". A name shorter than
  // four characters is used whole.
  const std::string base = name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
  const std::int64_t lastFrame = range.LastFrame();
  // The script is half of the job: without it no frame is written.
  std::string failure;
  if (!WriteRenderFramesScript(base, lastFrame, &failure)) {
    ShowScriptError(base, failure);
    return false;
  }
  options->cameraAnimations = false;
  options->transformAnimations = false;

  // Frames are numbered from 0, so a lastFrame of 4 means five files. ProgressStep divides the bar
  // by this number.
  frameTotal = lastFrame + 1;
  std::int64_t written = 0;
  range.ForEachFrame([&](TimeValue t) {
    if (ip->GetCancel()) return false;
    // The host's time is moved before the light exporter is rebuilt and the scene is read, so that
    // both see this frame.
    ip->SetTime(t, TRUE);
    lightExporter = std::make_unique<LightExporter>(options, ip);
    range.time = t;
    char number[32];
    // The number counts files from 0 and is not the host's frame number: an animation that starts
    // at frame 10 still begins with 0000, as the script expects.
    std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(written));
    framesDone = written;
    // Only the first frame asks the renderer to adjust camera and environment; the later files
    // leave both as they are.
    if (!ExportFile(base + number + ".nyv", t == range.start)) return false;
    // Counted after ExportFile reports success, so it is both the number of files written and the
    // number of the next one.
    ++written;
    return true;
  });
  // Back to a single share, so that a later export with this object fills the whole bar.
  framesDone = 0;
  frameTotal = 1;

  // Stopped early: the script names only the frames that were written, and goes without any.
  if (written >= lastFrame + 1) return true;
  const bool kept =
      written > 0 ? WriteRenderFramesScript(base, written - 1, &failure) : RemoveRenderFramesScript(base, &failure);
  // After three written frames the script is rewritten with last frame 2. This message means that
  // the rewrite or the removal failed; the export counts as failed either way.
  if (!kept) ShowScriptError(base, failure);
  return false;
}

void SceneExporter::ShowScriptError(const std::string& base, const std::string& reason) {
  const std::string text = "could not write the render script: \"" + RenderFramesScriptPath(base) + "\": " + reason;
  ShowError(ToWide(text).c_str());
}

void SceneExporter::ShowError(const MCHAR* text) {
  MessageBoxW(ip->GetMAXHWnd(), text, kErrorCaption, MB_ICONERROR | MB_OK);
}

void SceneExporter::ExportScene(bool adjustCamera, bool adjustEnvironment, std::uint32_t flags) {
  // The temporary hair shapes must leave the host scene on every way out.
  std::unique_ptr<ScopeExit> deleteCurves;
  if (options->hairAndFur) {
    RunHairToCurvesScript();
    deleteCurves = std::make_unique<ScopeExit>([this] { RunDeleteCurvesScript(); });
  }

  // Counted once the hair shapes exist, since the walk visits them too.
  total = 0;
  processed = 0;
  if (options->layers) {
    CountLayerNodes();
  } else {
    // The count includes the root and hidden nodes, because ExportHierarchy reports progress for
    // them as well.
    CountNodes(root);
  }

  qel::DefaultRTModule module;
  module.set_import_mode(true);
  module.set_import_merge_groups(false);
  module.set_import_merge_objects(true);
  module.set_import_up_vector(2);
  module.set_meter_scale(UnitsPerMeter());
  module.set_import_keep_original(true);
  module.set_import_center_geometry(false);
  module.set_import_adjust_camera(adjustCamera);
  module.set_import_adjust_environment(adjustEnvironment);
  module.set_ext(false);
  // The import settings are sent ahead of the "object" group that they apply to.
  wrapper->add(module);

  wrapper->begin_group("object");
  if (options->layers) flags |= kFlagLayers;
  if (qelScene_api* api = wrapper->api()) api->flags(flags);
  if (options->layers) {
    ExportLayers();
  } else {
    // The root gets no group of its own, since the "object" group is already open for it.
    ExportHierarchy(root, false);
  }
  // Cameras are collected from the root whichever walk ran, and are placed inside the "object"
  // group.
  if (options->cameras) ExportCameras(root);
  wrapper->end_group();
}

void SceneExporter::ProgressStep(INode* node) {
  ++processed;
  // The walk may visit more nodes than were counted. Raising the total keeps the fraction at 1 or
  // below, and as processed is at least 1 here, the division is never by zero.
  if (total < processed) total = processed;
  // On the frame road each frame is its share of the bar.
  const float scene = static_cast<float>(processed) / static_cast<float>(total);
  // With two of five frames done and half of the current nodes visited, this is (2 + 0.5) / 5 =
  // 0.5, shown as 50 percent.
  const float done = (static_cast<float>(framesDone) + scene) / static_cast<float>(frameTotal);
  const int percent = std::min(std::max(static_cast<int>(done * 100.0f), 0), 100);
  ip->ProgressUpdate(percent, false, node->GetName());
}

void SceneExporter::CountNodes(INode* node) {
  ++total;
  for (int i = 0; i < node->NumberOfChildren(); ++i) CountNodes(node->GetChildNode(i));
}

void SceneExporter::CountLayerNodes() {
  auto* layers = static_cast<IFPLayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE));
  for (int i = 0; i < layers->getCount(); ++i) {
    Tab<INode*> nodes;
    layers->getLayer(i)->Nodes(nodes);
    total += nodes.Count();
  }
}

// Children are exported before their parent, because ExportNode has to know whether anything below
// the node was exported. The result is true when the node or a descendant was.
bool SceneExporter::ExportHierarchy(INode* node, bool pushGroup) {
  if (pushGroup) wrapper->begin_group(ToNarrow(node->GetName()));
  ProgressStep(node);
  bool anyChild = false;
  for (int i = 0; i < node->NumberOfChildren(); ++i) {
    // Cancelling skips the remaining children but still runs the end of this method, so each
    // opened group is closed.
    if (ip->GetCancel()) break;
    // The call has to stay on the left of the ||: on the right it would be skipped as soon as one
    // child had returned true, and the other siblings would be missing.
    anyChild = ExportHierarchy(node->GetChildNode(i), true) || anyChild;
  }
  const bool result = ExportNode(node, anyChild);
  if (pushGroup) wrapper->end_group();
  return result;
}

// Each layer becomes a group holding one group per node. The nodes lie flat in it, without the
// parent-child nesting of ExportHierarchy.
void SceneExporter::ExportLayers() {
  auto* layers = static_cast<IFPLayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE));
  for (int i = 0; i < layers->getCount(); ++i) {
    ILayerProperties* layer = layers->getLayer(i);
    wrapper->begin_group(ToNarrow(layer->getName()));
    if (qelScene_api* api = wrapper->api()) api->flags(kFlagLayers);
    Tab<INode*> nodes;
    layer->Nodes(nodes);
    for (int j = 0; j < nodes.Count(); ++j) {
      INode* node = nodes[j];
      ProgressStep(node);
      wrapper->begin_group(ToNarrow(node->GetName()));
      if (qelScene_api* api = wrapper->api()) api->flags(kFlagLayers);
      ExportLayerNode(node);
      wrapper->end_group();
    }
    wrapper->end_group();
  }
}

bool SceneExporter::ExportObject(INode* node, Object* object, bool allowDeformable) {
  try {
    return ConvertObject(node, object, allowDeformable);
  } catch (const std::exception& error) {
    // The road that catches it tells the user; the log keeps the node.
    QEL_LOG(LL_ERROR) << "the conversion of node \"" << ToNarrow(node->GetName()) << "\" failed: " << error.what();
    // Rethrown unchanged, so that ExportLive or ExportFile ends the transfer and reports the
    // failure.
    throw;
  }
}

bool SceneExporter::ConvertObject(INode* node, Object* object, bool allowDeformable) {
  switch (object->SuperClassID()) {
    case GEOMOBJECT_CLASS_ID: {
      if (object->ClassID() == kTargetClassId) return false;
      const Interval valid = object->ObjectValidity(range.start);
      // The object varies when its validity, taken at the start of the range, does not cover the
      // whole range. With a range of 0 to 16000 ticks, a validity of 0 to 0 varies, and one that
      // lasts forever does not.
      const bool varies = valid.Start() > range.start || valid.End() < range.end;
      if (allowDeformable && options->deformable && object->IsDeformable() != 0 && varies) {
        return ExportDeformable(node);
      }
      return ExportMesh(node);
    }
    case LIGHT_CLASS_ID:
      return ExportLight(node);
    case SHAPE_CLASS_ID:
      return ExportShape(node);
    default:
      return false;
  }
}

bool SceneExporter::ExportNode(INode* node, bool descendantsExported) {
  bool result = descendantsExported;
  // A hidden node exports no object but still reaches the transform animation below, as visible
  // descendants may depend on its movement.
  if (!node->IsNodeHidden(TRUE)) {
    Object* object = node->EvalWorldState(0).obj;
    // A node without an object passes on its descendants' result and gets no transform animation.
    if (object == nullptr) return descendantsExported;
    // The frame road never takes the vertex-animation road in this walk.
    const bool exported = ExportObject(node, object, !animation);
    result = exported || descendantsExported;
  }
  ExportTransformAnimation(node, true, result);
  return result;
}

bool SceneExporter::ExportLayerNode(INode* node) {
  // Unlike in ExportNode, a hidden node ends here: in the flat layer groups no child is nested
  // below it.
  if (node->IsNodeHidden(TRUE)) return false;
  Object* object = node->EvalWorldState(0).obj;
  if (object == nullptr) return false;
  const bool exported = ExportObject(node, object, true);
  ExportTransformAnimation(node, false, exported);
  return exported;
}

bool SceneExporter::ExportLight(INode* node) {
  // During an update an unchanged light returns false like an object with nothing to export, so
  // its callers do not count it as exported.
  if (!IsChanged(node)) {
    return false;
  }
  lightExporter->ExportLight(node, *wrapper, range.time);
  return true;
}

// The set matters only during an update; in a full send every node counts as changed, even when
// the set is empty.
bool SceneExporter::IsChanged(INode* node) const { return !update || changedNodes.count(node) > 0; }
