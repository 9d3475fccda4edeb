// The host program's run.
#include "host_session.h"

// Project
#include "hex.h"
#include "host_versions.h"
#include "maxsceneload/model_loader.h"
#include "maxsceneload/scene_loader.h"
#include "node_listing.h"
#include "scene_edits.h"

// Host SDK and control API
#include "gup.h"
#include "hostrt/core_control.h"
#include "hostrt/scene_control.h"
#include "notify.h"
#include "qelplatformui_user.h"

namespace maxhost {

namespace {

// Makes a narrow copy for the output; null becomes "(none)". The returned string is built before
// the temporary conversion objects go away, so it does not depend on them.
std::string Narrow(const MCHAR* text) {
  if (text == nullptr) return "(none)";
  return WStr(text).ToCStr().data();
}

// The plug-in objects live, as in the host, until the process ends (the host never deletes a
// global utility plug-in); held here so that they stay reachable to the end.
std::vector<GUP*>& KeptPlugins() {
  // The vector is allocated once and never deleted, so no destructor empties it at process exit.
  static auto* plugins = new std::vector<GUP*>();
  return *plugins;
}

}  // namespace

// Covers the ways out of Run that do not stop the plug-ins themselves, such as LoadPlugin failing
// after one was started. After a normal run the list of started plug-ins is already empty.
HostSession::~HostSession() { StopPlugins(); }

// Runs in a fixed order: scene, configuration folder, plug-in, steps, stop, and then the checks on
// how the run went. False comes with the reason in `error`.
bool HostSession::Run(const CommandLine& line, std::string& error) {
  if (line.scene) {
    std::vector<std::string> notes;
    // The loader's message is passed on unchanged; the scene export fuzzer relies on it starting
    // with the scene's path.
    if (!maxscene::LoadSceneOrModelFile(*line.scene, error, notes)) return false;
    view_.Line("scene " + *line.scene + " loaded");
    // What the file held that the scene was built without.
    for (const std::string& note : notes) view_.Line(note);
  }
  // The folder must be set before it is created below, and both come before the plug-in is loaded
  // and started.
  if (line.configDir) hostrt::SetPluginConfigDir(maxscene::WideText(*line.configDir));
  // The host always has its plug-in configuration folder; without it the run goes on, and the
  // plug-in finds its settings unwritable.
  std::string folderError;
  if (!hostrt::MakePluginConfigDir(folderError)) {
    std::fprintf(stderr, "maxhost%d: %s\n", HostYear(), folderError.c_str());
  }
  if (!LoadPlugin(line.plugin, error)) return false;
  for (const Step& step : line.steps) {
    // The first step that fails ends the run, and later steps are not tried.
    if (!RunStep(step, error)) {
      StopPlugins();
      return false;
    }
  }
  StopPlugins();
  // An action that showed an error box did not do what it was asked.
  if (!failedActions_.empty()) {
    // The loop uses an empty `error` to tell the first label from later ones, which get "; " in
    // front. The scene export fuzzer compares the text for a single action literally, so the
    // wording has to change in both places.
    error.clear();
    for (const std::string& label : failedActions_) {
      error += (error.empty() ? "" : "; ") + ("the action " + label + " showed an error box");
    }
    return false;
  }
  // Every answer the user gave must have been asked for, or the run did not go as scripted.
  const std::size_t steps = qelui::PendingSteps();
  const std::size_t answers = qelui::PendingAnswers();
  // Looked at only after the steps and the stop, since any of them might still open a dialog. An
  // answer queued after the action it was meant for ends up here.
  if (steps != 0 || answers != 0 || view_.UnusedSaveAnswers() != 0) {
    error = std::to_string(steps) + " dialog step(s), " + std::to_string(answers) + " message box answer(s) and " +
            std::to_string(view_.UnusedSaveAnswers()) + " save dialog answer(s) were not used";
    return false;
  }
  return true;
}

// Works in two passes: all classes are described and registered first, and only then are the
// global utility plug-ins created. A plug-in that starts therefore finds every class of its
// library registered.
bool HostSession::LoadPlugin(const std::string& path, std::string& error) {
  library_ = PluginLibrary::Load(path, error);
  if (!library_) return false;
  view_.Line("loaded " + path + ": \"" + Narrow(library_->Description()) + "\"");
  view_.Line("LibVersion " + DescribeLibVersion(library_->Version()) + ", CanAutoDefer " +
             (library_->AutoDefer() ? "1" : "0"));
  const int count = library_->NumberClasses();
  view_.Line("classes: " + std::to_string(count));
  for (int i = 0; i < count; ++i) {
    ClassDesc* desc = library_->Class(i);
    if (desc == nullptr) {
      error = path + ": LibClassDesc(" + std::to_string(i) + ") gives no class descriptor";
      return false;
    }
    const Class_ID id = desc->ClassID();
    view_.Line("  class " + std::to_string(i) + ": \"" + Narrow(desc->ClassName()) + "\", category \"" +
               Narrow(desc->Category()) + "\", super class " + Hex(static_cast<unsigned>(desc->SuperClassID()), 4) +
               ", class id (" + Hex(static_cast<unsigned>(id.PartA()), 8) + ", " +
               Hex(static_cast<unsigned>(id.PartB()), 8) + ")");
    hostrt::RegisterPluginClass(desc);
    classes_.push_back(desc);
  }
  // Global utility plug-ins are created and started at once, as the host does at start-up.
  for (ClassDesc* desc : classes_) {
    // Only this super class may be cast to GUP below; other classes are just registered.
    if (desc->SuperClassID() != GUP_CLASS_ID) continue;
    auto* gup = static_cast<GUP*>(hostrt::CreatePluginObject(desc));
    if (gup == nullptr) {
      error = path + ": the class \"" + Narrow(desc->ClassName()) + "\" creates no object";
      return false;
    }
    // Recorded before the start call, so that StopPlugins covers it from then on.
    started_.push_back(gup);
    hostrt::StartUtilityPlugin(gup);
  }
  view_.Line(hostrt::MenuBarText());
  return true;
}

// Tests the alternatives of Step one after another. Answers for dialogs, message boxes and the
// progress bar are only queued here, so they must stand before the action that uses them.
bool HostSession::RunStep(const Step& step, std::string& error) {
  if (const auto* action = std::get_if<ActionStep>(&step)) return RunActionStep(*action, error);
  if (const auto* notify = std::get_if<NotifyStep>(&step)) {
    view_.Line("notification " + std::to_string(notify->code));
    // The menu notifications go through their own control call; any other code is broadcast as
    // given.
    if (notify->code == NOTIFY_CUI_MENUS_PRE_SAVE || notify->code == NOTIFY_CUI_MENUS_POST_SAVE ||
        notify->code == NOTIFY_CUI_MENUS_POST_LOAD) {
      hostrt::SendMenuNotification(notify->code);
    } else {
      BroadcastNotification(notify->code);
    }
    view_.Line(hostrt::MenuBarText());
    return true;
  }
  if (const auto* save = std::get_if<SaveAnswerStep>(&step)) {
    if (save->path) {
      hostrt::QueueSaveDialogAnswer(maxscene::WideText(*save->path));
    } else {
      hostrt::QueueSaveDialogCancel();
    }
    // The view is told as well, because Run asks it for the number of save answers left over.
    view_.ExpectSaveAnswer(save->path);
    return true;
  }
  if (const auto* dialog = std::get_if<DialogStep>(&step)) {
    switch (dialog->kind) {
      case DialogStep::Kind::check:
        qelui::QueueCheck(dialog->control, dialog->value != 0);
        break;
      case DialogStep::Kind::trackBar:
        qelui::QueueTrackBar(dialog->control, dialog->value);
        break;
      case DialogStep::Kind::ok:
        qelui::QueuePress(IDOK);
        break;
      case DialogStep::Kind::cancel:
        qelui::QueuePress(IDCANCEL);
        break;
    }
    return true;
  }
  if (const auto* answer = std::get_if<MessageBoxAnswerStep>(&step)) {
    qelui::QueueMessageBoxAnswer(answer->result);
    return true;
  }
  if (const auto* cancel = std::get_if<CancelAfterStep>(&step)) {
    hostrt::RequestCancelAfter(cancel->updates);
    return true;
  }
  if (const auto* time = std::get_if<TimeStep>(&step)) {
    hostrt::SetSceneTime(time->ticks);
    view_.Line("time " + std::to_string(time->ticks));
    return true;
  }
  if (std::holds_alternative<ListNodesStep>(step)) {
    view_.Line(NodeListing(hostrt::SceneRoot()));
    return true;
  }
  // Whatever is left must be an edit. A new alternative in Step needs its own test above, or
  // std::get throws here.
  const auto& edit = std::get<EditStep>(step);
  if (!ApplyEdit(edit, error)) return false;
  view_.Line("edited \"" + edit.node + "\"");
  return true;
}

// Runs an action by id or by name. A missing or inactive action and a dialog step that could not
// be taken fail the step at once; an error box is only noted, and Run reports it after the
// remaining steps.
bool HostSession::RunActionStep(const ActionStep& step, std::string& error) {
  hostrt::ActionResult result;
  const std::string label = step.id ? std::to_string(*step.id) : "\"" + step.name + "\"";
  view_.Line("action " + label);
  // The count before the action is compared with the count after it, so boxes of earlier actions
  // are not charged to this one.
  const std::size_t errorBoxes = view_.ErrorBoxes();
  if (step.id) {
    for (ClassDesc* desc : classes_) {
      // Goes through the action tables of the classes until one knows the id. The search depends
      // on a fresh ActionResult starting as NoSuchAction.
      for (int i = 0; i < desc->NumActionTables() && result.run == hostrt::ActionRun::NoSuchAction; ++i) {
        ActionTable* table = desc->GetActionTable(i);
        if (table != nullptr) result = hostrt::RunAction(table->GetId(), *step.id);
      }
    }
  } else {
    result = hostrt::RunActionByName(maxscene::WideText(step.name));
    // Menu texts may end in a blank ("Export Animation "): match the name without it too.
    if (result.run == hostrt::ActionRun::NoSuchAction)
      result = hostrt::RunActionByName(maxscene::WideText(step.name + " "));
  }
  view_.ShowSaveDialogs();
  if (view_.ErrorBoxes() != errorBoxes) failedActions_.push_back(label);
  if (result.run == hostrt::ActionRun::NoSuchAction) {
    error = "the plug-in has no action " + label;
    return false;
  }
  if (result.run == hostrt::ActionRun::NoCallback) {
    error = "the action " + label + " is not activated by the plug-in";
    return false;
  }
  // Taking the error keeps it apart from the run result: the action itself was found and run, but
  // a scripted dialog step did not fit the dialog.
  const std::wstring dialogError = view_.TakeDialogError();
  if (!dialogError.empty()) {
    error = "the action " + label + ": the dialog could not take a step: " + WStr(dialogError.c_str()).ToCStr().data();
    return false;
  }
  return true;
}

// Stops the plug-ins in the order they were started. Clearing the list makes a second call
// harmless, which matters because both Run and the destructor call this.
void HostSession::StopPlugins() {
  for (GUP* gup : started_) {
    hostrt::StopUtilityPlugin(gup);
    KeptPlugins().push_back(gup);
  }
  started_.clear();
  // The stopped objects are kept until the process ends and their code lives in the library, so it
  // must stay loaded too.
  if (library_) library_->KeepLoaded();
}

}  // namespace maxhost
