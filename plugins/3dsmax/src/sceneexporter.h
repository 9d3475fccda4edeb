// One transfer of the host scene: the output (a live link, one scene file, or one scene file per
// frame with a render script), the scene sink and wrapper over it, the render settings, the walk
// of the scene by hierarchy or by layers inside the group "object", and the hand-over of every node
// to the conversion that fits its object.
#pragma once

// Project
#include "conversions.h"
#include "options.h"
#include "sceneapi.h"

// Host SDK
#include <geom/box3.h>
#include <max.h>

// Standard library
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ConvertedObject;
class LightExporter;
class MaterialTable;
class Mesh;
struct MeshScratch;
class TriObject;
class VertexNormalSet;
class WeldTable;

class SceneExporter {
 public:
  SceneExporter(Interface* ip, INode* root, std::shared_ptr<Qel::Options> options, std::set<INode*> changedNodes);
  // Releases the light exporter, the node set, the settings, then the wrapper before its sink.
  ~SceneExporter();

  SceneExporter(const SceneExporter&) = delete;
  SceneExporter& operator=(const SceneExporter&) = delete;

  // Runs the transfer; name is the chosen file path as UTF-8 (empty for the live road). Every
  // failure reaches the user as a message box owned by the host's main window ("Error"): on the
  // live road "Could not connect to a existing Orbenza instance or launch a new.", also when the
  // renderer loses the scene before it has all of it; on the file roads the file sink's text, the
  // frame road stopping at the failing frame; on the frame road also a render script that cannot
  // be written, before any frame. A frame road that stops early (a cancel, a failed frame) leaves
  // the script naming the frames written, or no script when none was. When the host's scripts
  // failed (hair that could not be converted), a last message box says what is missing. An update
  // sends the whole scene, as "Render" does, when the instance reached is not fullSceneInstance or
  // shows an empty scene. True when the transfer ran to its end and reached its output whole (not
  // cancelled, nothing failed).
  bool Export(const std::string& name, bool update, bool toFile, bool animation);
  // One scene through the current wrapper: render settings, group "object" with the scene flags,
  // the walk, the cameras; the hair scripts around it when that switch is on.
  void ExportScene(bool adjustCamera, bool adjustEnvironment, std::uint32_t flags);

  void CountNodes(INode* node);
  void CountLayerNodes();
  // True when anything was exported for the node or below it. Stops visiting children once the
  // host's cancel flag is set.
  bool ExportHierarchy(INode* node, bool pushGroup);
  // Flat: per layer a group holding one group per node; the cancel flag is not looked at.
  void ExportLayers();
  bool ExportNode(INode* node, bool descendantsExported);
  bool ExportLayerNode(INode* node);
  // True outside an update; in an update whether the node changed since the last transfer.
  bool IsChanged(INode* node) const;

  // Meshes.
  bool ExportMesh(INode* node);
  // The node's object as a triangle object at time, which holds a triangle object (TriObject) only
  // when one is to be written: not when the object cannot be converted, nor on the frame road after
  // the first frame when the object's validity does not begin at time.
  ConvertedObject GetTriObject(INode* node, TimeValue time);
  bool ExportMeshPart(INode* node, Mesh& mesh, WeldTable& weldTable, int slot, std::vector<VertexNormalSet>& normals,
                      MaterialTable& table);
  // Vertex-animated meshes.
  bool ExportDeformable(INode* node);
  // Lights.
  bool ExportLight(INode* node);
  // Shapes and hair curves, and the host scripts around the export.
  bool ExportShape(INode* node);
  void RunHairToCurvesScript();
  void RunDeleteCurvesScript();
  // Cameras at or below the node, also hidden ones and in an update.
  void ExportCameras(INode* node);
  void ExportCamera(INode* node);
  // The node's transform (relative to its parent in the hierarchy walk) and, when it moves over
  // the range and exported is true, its keyed animation.
  void ExportTransformAnimation(INode* node, bool relativeToParent, bool exported);

  Interface* ip;
  INode* root;
  std::unique_ptr<qel::LightFactory> sink;
  std::unique_ptr<qel::qelSceneapi_oo> wrapper;
  // Nodes of the current scene that the progress bar counts to, and those visited so far; counted
  // when the scene starts, after the hair script made its shapes.
  int total = 0;
  int processed = 0;
  // On the frame road: the frames written before the current one, and the frames of the range.
  std::int64_t framesDone = 0;
  std::int64_t frameTotal = 1;
  AnimationRange range;
  std::shared_ptr<Qel::Options> options;
  std::set<INode*> changedNodes;
  std::unique_ptr<LightExporter> lightExporter;
  // Made with the first mesh and kept for the later ones.
  std::unique_ptr<MeshScratch> meshScratch;
  Box3 sceneBounds;
  bool animation = false;
  bool update = false;
  // The process id of the renderer instance that took the last whole scene (0: none known). The
  // live road reads it and, after a transfer, leaves the instance that now holds the whole scene
  // (0 after a whole transfer that failed or was cancelled, which may have left a part).
  std::int64_t fullSceneInstance = 0;
  // The chosen scene file, wide again (empty on the live road); baked textures go beside it when
  // there is no renderer installation.
  std::wstring sceneFile;
  // What the host's scripts failed at during the action (UTF-8), each once, in order.
  std::vector<std::string> scriptErrors;

 private:
  // True when the renderer confirmed the whole transfer.
  bool ExportLive(const std::string& name);
  // One scene file on the file sink; false after a failure of the sink, which is shown.
  bool ExportFile(const std::string& path, bool adjust);
  // True when every frame file was written.
  bool ExportFrames(const std::string& name);
  // The dispatch on the object's super class that both walks share (ConvertObject); a standard
  // exception is logged with the node and goes on to the road.
  bool ExportObject(INode* node, Object* object, bool allowDeformable);
  bool ConvertObject(INode* node, Object* object, bool allowDeformable);
  void ProgressStep(INode* node);
  // Keeps a failure of the host's scripts for the message at the end of the action, once.
  void ReportScriptError(const std::string& text);
  // The message box for a render script that could not be written or removed.
  void ShowScriptError(const std::string& base, const std::string& reason);
  void ShowError(const MCHAR* text);
};
