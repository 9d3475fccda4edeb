// The host's managers as a plug-in meets them: plug-in registration, actions, menus,
// notifications, node events, the progress bar, the save dialog, folders and the reset.
#include "GetCOREInterface.h"
#include "ISceneEventManager.h"
#include "actiontable.h"
#include "hostrt/core_control.h"
#include "iMenuMan.h"
#include "maxapi.h"
#include "notify.h"
#include "plugapi.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Drives the host's managers through the interfaces a plug-in uses and checks the effects through
// the hostrt control functions, which also play the user's part: running actions, answering the
// save dialog, cancelling. The helper classes are the plug-in's side: actions that forward their
// id to their table's callback, a descriptor that builds its table on demand, and recorders that
// log what reaches them. The fixture calls ResetHost before and after each test, but the
// descriptor, its table and the reset handlers last for the whole process, so what they hold
// carries over from test to test.
constexpr ActionTableId kTable = 0x7BAC66B7;
constexpr ActionContextId kContext = 0x63812122;
constexpr ActionTableId kMenuTable = 0x5150;

// An operation with fixed texts, for tables built in code.
class TextAction : public ActionItem {
 public:
  TextAction(int id, const wchar_t* description, const wchar_t* shortName)
      : id_(id), description_(description), shortName_(shortName) {}
  int GetId() override { return id_; }
  // Does no work itself: the id goes to the callback of the owning table. Without a table, or with
  // a table that has no callback, the answer is FALSE.
  BOOL ExecuteAction() override {
    return table_ && table_->GetCallback() ? table_->GetCallback()->ExecuteAction(id_) : FALSE;
  }
  void GetButtonText(MSTR& text) override { text = shortName_; }
  void GetMenuText(MSTR& text) override { text = shortName_; }
  void GetDescriptionText(MSTR& text) override { text = description_; }
  void GetCategoryText(MSTR& text) override { text = L""; }
  ActionTable* GetTable() override { return table_; }
  void SetTable(ActionTable* table) override { table_ = table; }

 private:
  int id_;
  MSTR description_;
  MSTR shortName_;
  // Null until SetTable is called, which is why ExecuteAction tests it first. The action does not
  // delete it.
  ActionTable* table_ = nullptr;
};

class RecordingCallback : public ActionCallback {
 public:
  // Answers TRUE for whatever id arrives, so the order and content of ran show exactly which
  // actions got through.
  BOOL ExecuteAction(int id) override {
    ran.push_back(id);
    return TRUE;
  }
  std::vector<int> ran;
};

// A descriptor whose table is made on first request, as plug-ins do.
class TestDesc : public ClassDesc {
 public:
  int IsPublic() override { return 1; }
  // Yields no object; the tests use the descriptor for its ids and its table.
  void* Create(BOOL) override { return nullptr; }
  const MCHAR* ClassName() override { return L"TestUtility"; }
#if MAX_RELEASE >= 24000
  // Marked override, so it compiles only where the base class declares it; the release check keeps
  // it out of older SDKs.
  const MCHAR* NonLocalizedClassName() override { return L"TestUtility"; }
#endif
  SClass_ID SuperClassID() override { return GUP_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(0x12345, 0x6789); }
  const MCHAR* Category() override { return L""; }
  int NumActionTables() override { return 1; }
  // The index is ignored because NumActionTables reports a single table.
  ActionTable* GetActionTable(int) override {
    // The null check makes later requests return the same table and keeps the context from being
    // registered again, which the registration count in the first test relies on.
    if (table == nullptr) {
      table = new ActionTable(kTable, kContext, MSTR(L"Orbenza"));
      table->AppendOperation(new TextAction(1035, L"Render", L"Render"));
      table->AppendOperation(new TextAction(1038, L"Export file", L"Export"));
      GetCOREInterface()->GetActionManager()->RegisterActionContext(kContext, L"Orbenza");
    }
    return table;
  }
  // Public so that a test can compare the pointer without calling GetActionTable, which would
  // create the table.
  ActionTable* table = nullptr;
};

// The descriptor lives for the process, as a plug-in's static descriptor does.
TestDesc& Descriptor() {
  static TestDesc desc;
  return desc;
}

class HostManagers : public ::testing::Test {
 protected:
  void SetUp() override { hostrt::ResetHost(); }
  void TearDown() override { hostrt::ResetHost(); }
};

TEST_F(HostManagers, RegisteredPluginTablesRunThroughTheirCallback) {
  ASSERT_TRUE(hostrt::RegisterPluginClass(&Descriptor()));
  EXPECT_FALSE(hostrt::RegisterPluginClass(&Descriptor())) << "a class registers once";
  IActionManager* actions = GetCOREInterface()->GetActionManager();
  // The test has not called GetActionTable itself so far, so the table found here was requested by
  // the registration.
  ASSERT_EQ(actions->FindTable(kTable), Descriptor().table);

  // The action exists but nobody listens yet; this result is distinct from NoSuchAction, which an
  // unknown id gives.
  EXPECT_EQ(hostrt::RunAction(kTable, 1035).run, hostrt::ActionRun::NoCallback);
  RecordingCallback callback;
  EXPECT_TRUE(actions->ActivateActionTable(&callback, kTable));
  EXPECT_FALSE(actions->ActivateActionTable(&callback, 0x1234)) << "no such table";

  struct Case {
    const char* name;
    hostrt::ActionResult result;
    hostrt::ActionRun run;
  };
  // The actions run while this array is initialised, in the order written, and not in the loop
  // below. The callback must therefore be active before this point. The lower-case "render" finds
  // nothing although "Render" does, so names are matched with case.
  const Case cases[] = {
      {"by id", hostrt::RunAction(kTable, 1038), hostrt::ActionRun::Ran},
      {"by description", hostrt::RunActionByName(L"Export file"), hostrt::ActionRun::Ran},
      {"by short name", hostrt::RunActionByName(L"Render"), hostrt::ActionRun::Ran},
      {"unknown id", hostrt::RunAction(kTable, 1), hostrt::ActionRun::NoSuchAction},
      {"unknown name", hostrt::RunActionByName(L"render"), hostrt::ActionRun::NoSuchAction},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result.run, c.run) << c.name;
  // The two failed lookups add nothing: 1038 by id, 1038 by description, then 1035 by short name.
  EXPECT_EQ(callback.ran, (std::vector<int>{1038, 1038, 1035}));

  // A second request for the table registers nothing again.
  EXPECT_EQ(Descriptor().GetActionTable(0), Descriptor().table);
  EXPECT_EQ(hostrt::ActionContextRegistrations(kContext), 1);
  EXPECT_FALSE(actions->RegisterActionContext(kContext, L"Orbenza")) << "a context registers once";
  // The refused attempt still raises the count from 1 to 2, so it counts calls and not successful
  // registrations.
  EXPECT_EQ(hostrt::ActionContextRegistrations(kContext), 2);

  // The reset detaches the callback; the table stays registered for the descriptor.
  hostrt::ResetHost();
  EXPECT_EQ(actions->FindTable(kTable), Descriptor().table);
  EXPECT_EQ(hostrt::RunAction(kTable, 1035).run, hostrt::ActionRun::NoCallback);
}

TEST_F(HostManagers, TablesFromDescriptionsKeepOrderAndIds) {
  ActionDescription descriptions[] = {{1035, 102, 102, 0}, {1036, 10, 10, 0}, {1037, 15, 15, 0}};
  ActionTable table(0x42, 0x43, MSTR(L"Described"), nullptr, 3, descriptions, nullptr);
  // The indexing below needs three entries, so a wrong count ends the test here.
  ASSERT_EQ(table.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table[i]->GetId(), descriptions[i].mCmdID);
  // Lookup goes by id and indexing by position: 1036 is the second description, so it sits at
  // index 1.
  EXPECT_EQ(table.GetAction(1036), table[1]);
  EXPECT_EQ(table.GetAction(1), nullptr);
  // Starts non-empty, so the empty result below proves that the call overwrote it.
  MSTR text(L"x");
  table[0]->GetDescriptionText(text);
  EXPECT_STREQ(text.data(), L"") << "a module without string table gives empty texts";
  EXPECT_FALSE(table[0]->ExecuteAction()) << "no callback";
}

TEST_F(HostManagers, MenusAsThePluginBuildsThem) {
  IMenuManager* menus = GetCOREInterface()->GetMenuManager();
  // Uses an id of its own, since the descriptor's table under kTable can still be registered from
  // another test.
  ActionTable* table = new ActionTable(kMenuTable, kContext, MSTR(L"Orbenza"));
  table->AppendOperation(new TextAction(1035, L"Render", L"Render"));
  table->AppendOperation(new TextAction(1037, L"Settings", L"Settings"));
  GetCOREInterface()->GetActionManager()->RegisterActionTable(table);
  ActionTable* registered = GetCOREInterface()->GetActionManager()->FindTable(kMenuTable);
  ASSERT_NE(registered, nullptr);

  EXPECT_EQ(menus->FindMenu(L"Orbenza"), nullptr);
  EXPECT_TRUE(menus->RegisterMenuBarContext(0x8B8F7707, L"Orbenza"));
  EXPECT_FALSE(menus->RegisterMenuBarContext(0x8B8F7707, L"Orbenza"));
  IMenu* menu = GetIMenu();
  menu->SetTitle(L"Orbenza");
  // Registration is what lets FindMenu find the menu by its title; the lookup before it gave null.
  EXPECT_TRUE(menus->RegisterMenu(menu, 0));
  // GetContext returns the general context type; the cast fits because this id was registered as a
  // menu bar context.
  static_cast<IMenuBarContext*>(menus->GetContext(0x8B8F7707))->SetMenu(menu);
  for (int id : {1035, 1037}) {
    IMenuItem* item = GetIMenuItem();
    item->SetActionItem(registered->GetAction(id));
    // Position -1 appends, so the menu lists Render before Settings.
    menu->AddItem(item, -1);
  }
  // A menu enters the bar through an item that holds it as a submenu; the bar's text then shows
  // its title with an arrow and its items one level deeper.
  IMenuItem* holder = GetIMenuItem();
  holder->SetSubMenu(menu);
  menus->GetMainMenuBar()->AddItem(holder, -1);
  menus->UpdateMenuBar();

  EXPECT_EQ(menus->FindMenu(L"Orbenza"), menu);
  EXPECT_EQ(hostrt::MenuBarText(), L"Main Menu Bar\n  Orbenza >\n    Render\n    Settings\n");
  EXPECT_EQ(hostrt::MenuTextByTitle(L"Orbenza"), L"Orbenza\n  Render\n  Settings\n");
  // Adding the holder to the bar does not count as an update; only the explicit UpdateMenuBar call
  // does.
  EXPECT_EQ(hostrt::MenuBarUpdateCount(), 1);
  EXPECT_EQ(static_cast<IMenuBarContext*>(menus->GetContext(0x8B8F7707))->GetMenu(), menu);

  // Removal as the plug-in does it: items, context, registration; the bar keeps its entry.
  while (menu->NumItems() >= 1) menu->RemoveItem(0);
  static_cast<IMenuBarContext*>(menus->GetContext(0x8B8F7707))->SetMenu(nullptr);
  EXPECT_TRUE(menus->UnRegisterMenu(menu));
  EXPECT_FALSE(menus->UnRegisterMenu(menu));
  EXPECT_EQ(menus->FindMenu(L"Orbenza"), nullptr);
  // The holder still refers to the menu and shows its title, now without items, so the menu must
  // stay alive after UnRegisterMenu.
  EXPECT_EQ(hostrt::MenuBarText(), L"Main Menu Bar\n  Orbenza >\n");
  EXPECT_EQ(hostrt::MenuTextByTitle(L"Orbenza"), L"");

  hostrt::ResetHost();
  EXPECT_EQ(hostrt::MenuBarText(), L"Main Menu Bar\n");
  // The reset drops the context as well as the bar's entries, so the same context id can be
  // registered afresh by a later test.
  EXPECT_EQ(menus->GetContext(0x8B8F7707), nullptr);
}

// Passed as the user parameter of a registration, so each registration writes to the log of its
// own receiver.
struct Received {
  std::vector<std::pair<int, std::wstring>> calls;
  // The parameter of the registration to remove; only RecordAndRemoveOther reads it, so it must be
  // set before that function is called.
  void* unregisterDuring = nullptr;
};

// Reads callParam as a string, which holds for the menu file notifications used here. It must not
// be null, because a std::wstring is built from it.
void Record(void* param, NotifyInfo* info) {
  auto* received = static_cast<Received*>(param);
  received->calls.emplace_back(info->intcode, static_cast<const MCHAR*>(info->callParam));
}

// Records its own call first, then removes the registration of Record that carries the other
// receiver. Function, parameter and code together name the entry to remove.
void RecordAndRemoveOther(void* param, NotifyInfo* info) {
  Record(param, info);
  auto* received = static_cast<Received*>(param);
  UnRegisterNotification(Record, received->unregisterDuring, NOTIFY_CUI_MENUS_POST_LOAD);
}

TEST_F(HostManagers, MenuNotificationsReachTheirRegistrations) {
  Received first;
  Received second;
  EXPECT_TRUE(RegisterNotification(Record, &first, NOTIFY_CUI_MENUS_POST_LOAD));
  EXPECT_TRUE(RegisterNotification(Record, &first, NOTIFY_CUI_MENUS_PRE_SAVE));
  EXPECT_TRUE(RegisterNotification(Record, &first, NOTIFY_CUI_MENUS_POST_SAVE));
  EXPECT_TRUE(RegisterNotification(Record, &first, NOTIFY_CUI_MENUS_POST_SAVE)) << "a repeat is accepted once";
  EXPECT_EQ(hostrt::NotificationCount(NOTIFY_CUI_MENUS_POST_SAVE), 1);
  EXPECT_FALSE(RegisterNotification(nullptr, &first, 0xF5));

  hostrt::SetMenuFilePath(L"/ui/MaxMenus.mnux");
  // These are the numeric codes of the three notifications registered above. Each arrives once,
  // although the last was registered twice.
  for (int code : {0xF5, 0xF0, 0xF1}) hostrt::SendMenuNotification(code);
  ASSERT_EQ(first.calls.size(), 3u);
  EXPECT_EQ(first.calls[0], (std::pair<int, std::wstring>(0xF5, L"/ui/MaxMenus.mnux")));
  EXPECT_EQ(first.calls[1].first, 0xF0);
  EXPECT_EQ(first.calls[2].first, 0xF1);

  EXPECT_TRUE(UnRegisterNotification(Record, &first, 0xF0));
  EXPECT_FALSE(UnRegisterNotification(Record, &first, 0xF0));
  hostrt::SendMenuNotification(0xF0);
  // The count stays at 3, so the broadcast after the removal reached nobody.
  EXPECT_EQ(first.calls.size(), 3u);

  // A function that unregisters a later one during the broadcast: the later one is not called.
  first.calls.clear();
  first.unregisterDuring = &second;
  // Without a code, the call removes the remaining registrations of this function and parameter.
  // Otherwise Record would also log the next broadcast for first, giving two calls instead of one.
  ASSERT_TRUE(UnRegisterNotification(Record, &first));
  // Order matters: the remover is registered first, so the entry for second is still waiting when
  // it is taken away.
  RegisterNotification(RecordAndRemoveOther, &first, 0xF5);
  RegisterNotification(Record, &second, 0xF5);
  hostrt::SendMenuNotification(0xF5);
  EXPECT_EQ(first.calls.size(), 1u);
  EXPECT_TRUE(second.calls.empty());
}

// Logs event names and node keys in separate lists, so the sequence of calls and the keys
// delivered can be checked independently. Events without an override here leave no entry of their
// own.
class RecordingNodeEvents : public INodeEventCallback {
 public:
  void GeometryChanged(NodeKeyTab& nodes) override { Note("geometry", nodes); }
  void HideChanged(NodeKeyTab& nodes) override {
    Note("hide", nodes);
    nodes.ZeroCount();  // must not reach the next callback
  }
  void CallbackBegin() override { log.push_back("begin"); }
  void CallbackEnd() override { log.push_back("end"); }
  // Not a host callback but the shared recorder: the name is logged even when the table is empty,
  // so a missing entry means the event method was not called.
  void Note(const char* what, NodeKeyTab& nodes) {
    log.push_back(what);
    for (int i = 0; i < nodes.Count(); ++i) keys.push_back(nodes[i]);
  }
  std::vector<std::string> log;
  std::vector<NodeEventNamespace::NodeKey> keys;
};

TEST_F(HostManagers, NodeEventsReachEveryRegisteredCallback) {
  RecordingNodeEvents a;
  RecordingNodeEvents b;
  ISceneEventManager* manager = GetISceneEventManager();
  // One registration spells out its arguments and the other relies on the defaults; the
  // expectations below are the same for both.
  ISceneEventManager::CallbackKey keyA = manager->RegisterCallback(&a, FALSE, 0, FALSE);
  ISceneEventManager::CallbackKey keyB = manager->RegisterCallback(&b);
  EXPECT_NE(keyA, 0u);
  EXPECT_NE(keyA, keyB);
  EXPECT_EQ(manager->GetCallbackByKey(keyB), &b);
  EXPECT_EQ(manager->RegisterCallback(nullptr), 0u);
  EXPECT_EQ(static_cast<ISceneEventManager*>(GetCOREInterface()->GetInterface(ISCENEEVENTMANAGER_INTERFACE)), manager);

  NodeEventNamespace::NodeKeyTab keys;
  // Append takes a count and a pointer and copies the value, so passing the address of the loop
  // variable is enough.
  for (NodeEventNamespace::NodeKey k : {7ul, 9ul}) keys.Append(1, &k);
  hostrt::DeliverNodeEvent(hostrt::NodeEvent::HideChanged, keys);
  hostrt::DeliverNodeEvent(hostrt::NodeEvent::NameChanged, keys);  // not overridden: ignored
  hostrt::DeliverNodeEvent(hostrt::NodeEvent::GeometryChanged, NodeEventNamespace::NodeKeyTab());
  for (RecordingNodeEvents* r : {&a, &b}) {
    // Three deliveries leave five entries: the hide event between its begin and end, then one bare
    // begin and end pair. No "geometry" entry appears for the empty key list.
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "hide", "end", "begin", "end"}));
    // Both receivers see 7 and 9, although HideChanged empties the table it is given.
    EXPECT_EQ(r->keys, (std::vector<NodeEventNamespace::NodeKey>{7, 9}));
  }
  manager->UnRegisterCallback(keyA);
  hostrt::DeliverNodeEvent(hostrt::NodeEvent::GeometryChanged, keys);
  // The removed callback stays at its five entries, while b goes on receiving.
  EXPECT_EQ(a.log.size(), 5u);
  EXPECT_EQ(b.log.back(), "end");
  EXPECT_EQ(hostrt::SceneEventCallbackCount(), 1);

  // Keys that name no node give no node.
  EXPECT_EQ(NodeEventNamespace::GetNodeByKey(0), nullptr);
  // The cast turns -1 into the largest key value, so both ends of the key range are tried.
  EXPECT_EQ(NodeEventNamespace::GetNodeByKey(static_cast<NodeEventNamespace::NodeKey>(-1)), nullptr);
}

TEST_F(HostManagers, ProgressBarRecordsAndCancelsAfterRequestedUpdates) {
  Interface* ip = GetCOREInterface();
  std::vector<hostrt::ProgressEvent::Kind> observed;
  hostrt::SetProgressObserver([&](const hostrt::ProgressEvent& e) { observed.push_back(e.kind); });
  // The request counts updates: GetCancel is FALSE before and after the first one and TRUE after
  // the second.
  hostrt::RequestCancelAfter(2);
  EXPECT_TRUE(ip->ProgressStart(L"Export NYV File.", TRUE, nullptr, nullptr));
  EXPECT_TRUE(hostrt::ProgressActive());
  EXPECT_FALSE(ip->GetCancel());
  ip->ProgressUpdate(50, FALSE, L"Box001");
  EXPECT_FALSE(ip->GetCancel());
  ip->ProgressUpdate(100, FALSE, L"Box002");
  EXPECT_TRUE(ip->GetCancel()) << "cancelled after the second update";
  ip->ProgressEnd();
  EXPECT_FALSE(hostrt::ProgressActive());
  ip->ProgressUpdate(7, FALSE, L"late");  // no bar: not shown

  const auto& events = hostrt::ProgressEvents();
  // A start, two updates and an end make four; the update sent after ProgressEnd is not among
  // them.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, hostrt::ProgressEvent::Start);
  EXPECT_EQ(events[0].title, L"Export NYV File.");
  EXPECT_EQ(events[1].percent, 50);
  EXPECT_EQ(events[1].stepName, L"Box001");
  EXPECT_FALSE(events[1].showPercent);
  EXPECT_EQ(events[3].kind, hostrt::ProgressEvent::End);
  EXPECT_EQ(observed.size(), 4u);

  // The request outlives a new bar; a cancel set by SetCancel does not.
  ip->ProgressStart(L"again", TRUE, nullptr, nullptr);
  // The two requested updates have already happened, so the new bar reports the cancel at once,
  // before any update of its own.
  EXPECT_TRUE(ip->GetCancel());
  // Clears the earlier request. If it were still in force, the last check of this test would see
  // TRUE for the wrong reason.
  hostrt::ResetHost();
  ip->SetCancel(TRUE);
  EXPECT_TRUE(ip->GetCancel());
  // SetCancel took effect with no bar open; starting a bar clears that flag.
  ip->ProgressStart(L"fresh", TRUE, nullptr, nullptr);
  EXPECT_FALSE(ip->GetCancel());
}

TEST_F(HostManagers, SaveDialogAnswersFromTheQueue) {
  Interface8* ip = GetCOREInterface8();
  // Entries go in pairs, a label and then its pattern, so these two strings make the single filter
  // checked further down.
  FilterList filters;
  filters.Append(L"Orbenza Nyv(*.nyv)");
  filters.Append(L"*.nyv");
  MSTR filename;
  MSTR folder;
  // Answers are used up in the order queued: the first dialog accepts this path, the second is
  // cancelled and the third finds the queue empty.
  hostrt::QueueSaveDialogAnswer(L"/tmp/out/scene.nyv");
  hostrt::QueueSaveDialogCancel();
  EXPECT_TRUE(ip->DoMaxSaveAsDialog(ip->GetMAXHWnd(), MSTR(L"Nyv Export"), filename, folder, filters));
  EXPECT_STREQ(filename.data(), L"/tmp/out/scene.nyv");
  // The folder is the accepted path without its last part, while filename holds the full path.
  EXPECT_STREQ(folder.data(), L"/tmp/out");
  EXPECT_FALSE(ip->DoMaxSaveAsDialog(ip->GetMAXHWnd(), MSTR(L"Nyv Export"), filename, folder, filters));
  // An empty queue answers like a cancel, and the call is still recorded, so three calls are
  // expected below.
  EXPECT_FALSE(ip->DoMaxSaveAsDialog(nullptr, MSTR(L"Third"), filename, folder, filters)) << "nothing queued";

  const auto& calls = hostrt::SaveDialogCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].parent, ip->GetMAXHWnd());
  EXPECT_EQ(calls[0].title, L"Nyv Export");
  ASSERT_EQ(calls[0].filters.size(), 1u);
  EXPECT_EQ(calls[0].filters[0], (std::pair<std::wstring, std::wstring>(L"Orbenza Nyv(*.nyv)", L"*.nyv")));
  EXPECT_TRUE(calls[0].accepted);
  EXPECT_FALSE(calls[1].accepted);
  EXPECT_EQ(calls[1].filename, L"/tmp/out/scene.nyv") << "the second call got the first answer as its name";
  EXPECT_EQ(calls[2].title, L"Third");
}

TEST_F(HostManagers, FoldersSetThroughTheControlApi) {
  Interface* ip = GetCOREInterface();
  hostrt::SetPluginConfigDir(L"/cfg/plugcfg");
  EXPECT_STREQ(ip->GetDir(APP_PLUGCFG_DIR), L"/cfg/plugcfg");
  // An unknown folder id gives an empty string, unlike the asset folder lookup below, which gives
  // null for an index past the end.
  EXPECT_STREQ(ip->GetDir(-5), L"");
  using MaxSDK::AssetManagement::kPhotometricAsset;
  hostrt::SetAssetDirs(kPhotometricAsset, {L"/ies/a", L"/ies/b"});
  EXPECT_EQ(ip->GetAssetDirCount(kPhotometricAsset), 2);
  EXPECT_STREQ(ip->GetAssetDir(1, kPhotometricAsset), L"/ies/b");
  EXPECT_EQ(ip->GetAssetDir(2, kPhotometricAsset), nullptr);
  // Each asset type has its own list, so setting the photometric folders leaves the bitmap ones
  // empty.
  EXPECT_EQ(ip->GetAssetDirCount(MaxSDK::AssetManagement::kBitmapAsset), 0);
  hostrt::ResetHost();
  EXPECT_EQ(ip->GetAssetDirCount(kPhotometricAsset), 0);
  // Checks only that the test's value is gone, without fixing what the default folder is.
  EXPECT_STRNE(ip->GetDir(APP_PLUGCFG_DIR), L"/cfg/plugcfg");
}

// Handlers stay for the whole process, so what this one counts lives as long.
int resetRuns = 0;

TEST_F(HostManagers, ResetRunsTheHandlersOfOtherParts) {
  hostrt::AddResetHandler([] { ++resetRuns; });
  // A null handler must be tolerated: the reset below has to get past it without calling it.
  hostrt::AddResetHandler(nullptr);
  // Zeroed just before the reset, so earlier runs do not count. The fixture's own reset comes
  // after the check and does not affect it.
  resetRuns = 0;
  hostrt::ResetHost();
  EXPECT_EQ(resetRuns, 1);
}

}  // namespace
