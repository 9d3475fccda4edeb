// The plug-in object in the host: its menu across notifications, and the actions of the menu.

// Own header
#include "nyvexp.h"

// Project
#include "nyvexpclassdesc.h"
#include "plugin_fixture.h"
#include "registry_seed.h"

// Host SDK
#include <GetCOREInterface.h>
#include <ISceneEventManager.h>
#include <iMenuMan.h>
#include <iMenus.h>
#include <inode.h>
#include <maxapi.h>
#include <notify.h>

// Host control (scenes built in code)
#include <hostrt/actions.h>
#include <hostrt/folders.h>
#include <hostrt/menus.h>
#include <hostrt/notifications.h>
#include <hostrt/plugins.h>
#include <hostrt/progress.h>
#include <hostrt/reset.h>
#include <hostrt/save_dialog.h>
#include <qelplatformui_user.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <string>

namespace {

const std::wstring kMenuText = L"Orbenza";

int Count(const std::wstring& text, const std::wstring& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class NYVExpTest : public PluginFixture {
 protected:
  void SetUp() override {
    PluginFixture::SetUp();
    // No renderer can be reached: live transfers end in their message box.
    registry = std::make_unique<qeltest::RegistrySeed>(folder.path());
    registry->write(qeltest::RegistryHive::user, "Windows Registry Editor Version 5.00\r\n");
    registry->write(qeltest::RegistryHive::machine, "Windows Registry Editor Version 5.00\r\n");
    hostrt::RegisterPluginClass(GetNYVExpDesc());
    PrepareHost();
    plugin.reset(static_cast<NYVExp*>(hostrt::CreatePluginObject(GetNYVExpDesc())));
    ASSERT_EQ(hostrt::StartUtilityPlugin(plugin.get()), GUPRESULT_KEEP);
  }

  void TearDown() override {
    hostrt::StopUtilityPlugin(plugin.get());
    // The host never deletes the object; the test does once the host has forgotten it.
    PluginFixture::TearDown();
    plugin.reset();
  }

  // What the host holds before the plug-in starts.
  virtual void PrepareHost() {}

  hostrt::ActionResult Run(int command) { return hostrt::RunAction(kNYVExpActionTableId, command); }

  std::unique_ptr<NYVExp> plugin;
  std::unique_ptr<qeltest::RegistrySeed> registry;
};

TEST_F(NYVExpTest, TheMenuFollowsTheMenuNotifications) {
  const std::wstring items = L"  Render\n  Update\n  Export\n  Export Animation \n  Settings\n";
  // One item on the bar holds the menu, its five actions in the table's order.
  EXPECT_EQ(hostrt::MenuBarText(),
            L"Main Menu Bar\n  Orbenza >\n    Render\n    Update\n    Export\n"
            L"    Export Animation \n    Settings\n");
  EXPECT_EQ(hostrt::MenuTextByTitle(kMenuText), L"Orbenza\n" + items);
  EXPECT_EQ(hostrt::MenuBarUpdateCount(), 1);

  // The menu is there: only the action table is activated again.
  hostrt::SendMenuNotification(NOTIFY_CUI_MENUS_POST_SAVE);
  hostrt::SendMenuNotification(NOTIFY_CUI_MENUS_POST_LOAD);
  EXPECT_EQ(Count(hostrt::MenuBarText(), L"Orbenza >"), 1);
  EXPECT_EQ(hostrt::MenuBarUpdateCount(), 1);

  hostrt::SendMenuNotification(NOTIFY_CUI_MENUS_PRE_SAVE);
  EXPECT_TRUE(hostrt::MenuTextByTitle(kMenuText).empty());
  EXPECT_EQ(hostrt::MenuBarUpdateCount(), 2);
  hostrt::SendMenuNotification(NOTIFY_CUI_MENUS_POST_LOAD);
  EXPECT_EQ(hostrt::MenuTextByTitle(kMenuText), L"Orbenza\n" + items);
  EXPECT_EQ(hostrt::MenuBarUpdateCount(), 3);
  // The actions reach the callback again after the menu came back.
  EXPECT_EQ(Run(kCommandSettings).run, hostrt::ActionRun::Ran);
}

// The host loaded a menu of the plug-in's title from its menu file before the plug-in started.
class NYVExpWithHostMenuTest : public NYVExpTest {
 protected:
  void PrepareHost() override {
    hostMenu = GetIMenu();
    hostMenu->SetTitle(kMenuText.c_str());
    IMenuItem* item = GetIMenuItem();
    item->SetTitle(L"Old entry");
    hostMenu->AddItem(item, -1);
    GetCOREInterface()->GetMenuManager()->RegisterMenu(hostMenu, 0);
  }

  IMenu* hostMenu = nullptr;
};

TEST_F(NYVExpWithHostMenuTest, AMenuTheHostHasIsLeftAndCanBeRemoved) {
  // Start built no second menu, yet the actions reach the callback.
  EXPECT_EQ(Count(hostrt::MenuBarText(), L"Orbenza >"), 0);
  EXPECT_EQ(hostrt::MenuBarUpdateCount(), 0);
  EXPECT_EQ(hostrt::MenuTextByTitle(kMenuText), L"Orbenza\n  Old entry\n");
  qelui::QueuePress(IDCANCEL);
  EXPECT_EQ(Run(kCommandSettings).run, hostrt::ActionRun::Ran);

  // Removing it empties and unregisters it, although the plug-in never registered its context.
  hostrt::SendMenuNotification(NOTIFY_CUI_MENUS_PRE_SAVE);
  EXPECT_EQ(hostMenu->NumItems(), 0);
  EXPECT_TRUE(hostrt::MenuTextByTitle(kMenuText).empty());
  hostrt::SendMenuNotification(NOTIFY_CUI_MENUS_POST_SAVE);
  EXPECT_EQ(Count(hostrt::MenuBarText(), L"Orbenza >"), 1);
}

TEST_F(NYVExpTest, StopUnregistersTheNotificationsAndRemovesTheMenu) {
  hostrt::StopUtilityPlugin(plugin.get());
  EXPECT_EQ(hostrt::NotificationCount(NOTIFY_CUI_MENUS_POST_LOAD), 0);
  EXPECT_EQ(hostrt::NotificationCount(NOTIFY_CUI_MENUS_PRE_SAVE), 0);
  EXPECT_EQ(hostrt::NotificationCount(NOTIFY_CUI_MENUS_POST_SAVE), 0);
  EXPECT_TRUE(hostrt::MenuTextByTitle(kMenuText).empty());
}

TEST_F(NYVExpTest, UnknownActionsRenderAndSettingsTransfersNothing) {
  for (const int command : {kCommandRender, kCommandUpdate}) {
    qelui::Reset();
    const hostrt::ActionResult result = Run(command);
    EXPECT_EQ(result.run, hostrt::ActionRun::Ran) << command;
    EXPECT_EQ(result.result, TRUE) << command;
    const std::vector<hosttest::ShownBox> boxes = hosttest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << command;
    EXPECT_EQ(boxes[0].text, L"Could not connect to a existing Orbenza instance or launch a new.");
  }
  EXPECT_EQ(hosttest::ProgressStarts(), 2);

  // The host routes only the table's ids; the callback itself takes any other as "Render".
  hostrt::ResetHost();
  qelui::Reset();
  hostrt::SetPluginConfigDir(Wide(ConfigFolder()));
  Callback callback(GetCOREInterface(), MakeOptions());
  EXPECT_EQ(callback.ExecuteAction(0), TRUE);
  EXPECT_EQ(hosttest::MessageBoxes().size(), 1u);
  EXPECT_EQ(hosttest::ProgressStarts(), 1);

  // Settings: the dialog, cancelled by the scripted user, and no progress bar.
  qelui::Reset();
  hostrt::ResetHost();
  qelui::QueuePress(IDCANCEL);
  EXPECT_EQ(callback.ExecuteAction(kCommandSettings), TRUE);
  EXPECT_EQ(hosttest::ProgressStarts(), 0);
  EXPECT_EQ(hosttest::MessageBoxes().size(), 0u);
}

TEST_F(NYVExpTest, ExportClearsTheChangedNodesAndACancelledDialogKeepsThem) {
  Callback callback(GetCOREInterface(), MakeOptions());
  GetISceneEventManager()->RegisterCallback(&callback);
  INode* box = hostrt::CreateNode(L"Box");
  INode* ball = hostrt::CreateNode(L"Ball");
  NodeEventNamespace::NodeKeyTab keys;
  NodeEventNamespace::NodeKey boxKey = NodeEventNamespace::GetKeyByNode(box);
  NodeEventNamespace::NodeKey ballKey = NodeEventNamespace::GetKeyByNode(ball);
  keys.Append(1, &boxKey);
  keys.Append(1, &ballKey);
  keys.Append(1, &boxKey);
  callback.GeometryChanged(keys);
  EXPECT_EQ(callback.ChangedNodes(), (std::set<INode*>{box, ball}));

  // Settings transfers nothing and keeps the set.
  qelui::QueuePress(IDCANCEL);
  callback.ExecuteAction(kCommandSettings);
  EXPECT_EQ(callback.ChangedNodes().size(), 2u);
  EXPECT_TRUE(hostrt::SaveDialogCalls().empty());

  hostrt::QueueSaveDialogCancel();
  callback.ExecuteAction(kCommandExport);
  EXPECT_EQ(callback.ChangedNodes().size(), 2u);
  EXPECT_EQ(hosttest::ProgressStarts(), 0);
  ASSERT_EQ(hostrt::SaveDialogCalls().size(), 1u);
  const hostrt::SaveDialogCall& call = hostrt::SaveDialogCalls()[0];
  EXPECT_EQ(call.title, L"Nyv Export");
  EXPECT_EQ(call.parent, GetCOREInterface()->GetMAXHWnd());
  ASSERT_EQ(call.filters.size(), 1u);
  EXPECT_EQ(call.filters[0].first, L"Orbenza Nyv(*.nyv)");
  EXPECT_EQ(call.filters[0].second, L"*.nyv");

  // A name beyond ASCII opens the file the user chose.
  const std::string path = folder.file("sc\xC3\xA8ne.nyv");
  hostrt::QueueSaveDialogAnswer(Wide(path));
  callback.ExecuteAction(kCommandExport);
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(callback.ChangedNodes().empty());
  ASSERT_EQ(hosttest::ProgressStarts(), 1);
  EXPECT_EQ(hostrt::ProgressEvents().front().title, L"Export NYV File.");
  EXPECT_FALSE(hostrt::ProgressActive());

  // Only what is touched after the export counts for the next update.
  hostrt::SetNodeHidden(ball, true);
  EXPECT_EQ(callback.ChangedNodes(), std::set<INode*>{ball});
  // An update that fails (no renderer) keeps the set for the next try.
  callback.ExecuteAction(kCommandUpdate);
  EXPECT_EQ(callback.ChangedNodes(), std::set<INode*>{ball});
  EXPECT_EQ(hosttest::MessageBoxes().size(), 1u);
  // A failed save keeps it too: the file's folder is a plain file.
  WriteFile(folder.file("plain"), "x");
  hostrt::QueueSaveDialogAnswer(Wide(folder.file("plain") + "/scene.nyv"));
  callback.ExecuteAction(kCommandExport);
  EXPECT_EQ(callback.ChangedNodes(), std::set<INode*>{ball});
  EXPECT_EQ(hosttest::MessageBoxes().size(), 2u);
}

}  // namespace
