// Own header
#include "callback.h"

// Project
#include "nyvexpclassdesc.h"
#include "sceneexporter.h"

// Host SDK
#include <maxapi.h>
#include <strclass.h>

// Standard library
#include <utility>

// Turns menu actions into scene transfers and tracks which nodes changed between them. The node
// events all feed one set, which ExecuteAction hands to a new SceneExporter along with the options
// and the scene's root. The exporter lives for one action only, so the renderer instance it works
// with is copied in before Export and back out afterwards.
Callback::Callback(Interface* ip, std::shared_ptr<Qel::Options> options) : ip(ip), options(std::move(options)) {}

BOOL Callback::ExecuteAction(int id) {
  bool update = false;
  bool toFile = false;
  bool animation = false;
  switch (id) {
    case kCommandUpdate:
      update = true;
      break;
    case kCommandExport:
      toFile = true;
      break;
    case kCommandExportAnimation:
      toFile = true;
      animation = true;
      break;
    case kCommandSettings:
      options->ShowSettings();
      return TRUE;
    // Any other id leaves all three flags false, so Export is told neither to update nor to write
    // a file.
    default:
      break;
  }

  MSTR fileName;
  MSTR initialDir;
  if (toFile) {
    // Entries go in pairs, the description shown and then its pattern, so the two lines must keep
    // this order.
    FilterList filters;
    filters.Append(_M("Orbenza Nyv(*.nyv)"));
    filters.Append(_M("*.nyv"));
    if (!GetCOREInterface8()->DoMaxSaveAsDialog(ip->GetMAXHWnd(), _M("Nyv Export"), fileName, initialDir, filters)) {
      return TRUE;
    }
  }

  std::unique_ptr<SceneExporter> exporter(new SceneExporter(ip, ip->GetRootNode(), options, changedNodes));
  ip->ProgressStart(_M("Export NYV File."), true, ExportProgressFn, nullptr);
  // The platform's code page is what the file sink reads paths in, so a name beyond ASCII opens
  // the file the user chose.
  exporter->fullSceneInstance = fullSceneInstance;
  // Without toFile the name is still empty. The narrow string is a temporary that lives until
  // Export returns, so its pointer must not be kept longer.
  const bool transferred = exporter->Export(fileName.ToCStr().data(), update, toFile, animation);
  // Taken back even when the transfer failed, so the next action starts from the exporter's latest
  // value.
  fullSceneInstance = exporter->fullSceneInstance;
  ip->ProgressEnd();
  // The exporter was built with changedNodes, so it goes before the set is emptied.
  exporter.reset();
  if (transferred) changedNodes.clear();
  return TRUE;
}

void Callback::NodesChanged(NodeKeyTab& nodes) {
  for (int i = 0; i < nodes.Count(); ++i) {
    INode* node = NodeEventNamespace::GetNodeByKey(nodes[i]);
    // A node reported by several events is held once.
    if (node != nullptr) changedNodes.insert(node);
  }
}

void Callback::Added(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::Deleted(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::LinkChanged(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::LayerChanged(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::GroupChanged(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::HierarchyOtherEvent(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::ModelStructured(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::GeometryChanged(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::TopologyChanged(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::MappingChanged(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::ModelOtherEvent(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::MaterialStructured(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::MaterialOtherEvent(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::ControllerStructured(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::ControllerOtherEvent(NodeKeyTab& nodes) { NodesChanged(nodes); }
void Callback::HideChanged(NodeKeyTab& nodes) { NodesChanged(nodes); }

DWORD WINAPI ExportProgressFn(LPVOID) { return 0; }
