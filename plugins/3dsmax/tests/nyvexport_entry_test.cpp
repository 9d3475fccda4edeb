// What the host sees first: the exports, the string table and the class descriptor.

// Own header
#include "nyvexport_main.h"

// Project
#include "nyvexpclassdesc.h"
#include "plugin_fixture.h"

// Host SDK
#include <actiontable.h>
#include <plugapi.h>

// Host control (scenes built in code)
#include <hostrt/actions.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <string>

namespace {

// Runs before any test gives the library its module handle (gtest keeps the order of a file).
TEST(GetStringBeforeDllMain, IsNull) { EXPECT_EQ(GetString(1), nullptr); }

using EntryTest = PluginFixture;

// Only index 0 names a class. Both neighbours, 1 and -1, must give null, so the lookup has to
// check its index at both ends.
TEST_F(EntryTest, ExportsDescribeOneClassOfThisHostVersion) {
  EXPECT_EQ(LibNumberClasses(), 1);
  EXPECT_EQ(LibClassDesc(0), GetNYVExpDesc());
  EXPECT_EQ(LibClassDesc(1), nullptr);
  EXPECT_EQ(LibClassDesc(-1), nullptr);
  EXPECT_EQ(CanAutoDefer(), 1u);
  EXPECT_EQ(std::wstring(LibDescription()), L"Orbenza NYV File Exporter for 3D Studio Max");
  // The host year picks the entry: 2021 gives index 1 and so 0x59D83900. The four entries cover
  // 2020 to 2023, and a build for another year needs its own entry here.
  const ULONG versions[] = {0x55F03700, 0x59D83900, 0x5DC03C00, 0x61A83E00};
  EXPECT_EQ(LibVersion(), versions[QEL_HOST_YEAR - 2020]);
}

TEST_F(EntryTest, GetStringGivesTheTableTextsInOneBuffer) {
  struct Case {
    int id;
    const wchar_t* text;
  };
  const Case cases[] = {
      {1, L"NYVExp"},
      {2, L"Normal"},
      {9, L"Orbenza NYV File Exporter for 3D Studio Max"},
      {10, L"Update"},
      {12, L"Export"},
      {15, L"Settings"},
      {102, L"Render"},
      {103, L"Export Animation "},
      {105, L"Orbenza"},
  };
  for (const Case& c : cases) {
    const MCHAR* text = GetString(c.id);
    ASSERT_NE(text, nullptr) << c.id;
    EXPECT_EQ(std::wstring(text), c.text) << c.id;
  }
  // An id without a text gives null, not an empty string.
  EXPECT_EQ(GetString(11), nullptr);
  EXPECT_EQ(GetString(0), nullptr);
  // Each call writes over the text of the one before. After id 12 is loaded, the pointer obtained
  // for id 10 reads "Export" as well, so a caller that needs two texts must copy the first.
  const MCHAR* first = GetString(10);
  const MCHAR* second = GetString(12);
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::wstring(first), L"Export");
}

TEST_F(EntryTest, DllMainStoresTheHandleForEveryReason) {
  // Kept because the next call replaces the global with null. Handing it back through DllMain
  // restores it and tests a second reason at once.
  const HINSTANCE module = hInstance;
  EXPECT_EQ(DllMain(nullptr, DLL_THREAD_ATTACH, nullptr), TRUE);
  EXPECT_EQ(hInstance, nullptr);
  EXPECT_EQ(GetString(1), nullptr);
  EXPECT_EQ(DllMain(module, DLL_THREAD_DETACH, nullptr), TRUE);
  EXPECT_EQ(hInstance, module);
}

TEST_F(EntryTest, TheClassDescriptorAnswersThroughTheHostsSlots) {
  // Held as the SDK's base class, so each call below goes through the virtual table as the host's
  // calls do.
  ClassDesc* desc = LibClassDesc(0);
  EXPECT_EQ(desc->IsPublic(), 1);
  EXPECT_EQ(std::wstring(desc->ClassName()), L"NYVExp");
#if MAX_RELEASE >= 24000
  EXPECT_EQ(std::wstring(desc->NonLocalizedClassName()), L"NYVExp");
#endif
  EXPECT_EQ(desc->SuperClassID(), 0x10E0u);
  EXPECT_TRUE(desc->ClassID() == Class_ID(0x066E4F53, 0x422547A2));
  EXPECT_EQ(std::wstring(desc->Category()), L"Normal");
  EXPECT_EQ(desc->NumActionTables(), 1);
}

TEST_F(EntryTest, TheActionTableIsMadeOnceAndItsContextRegisteredOnce) {
  ClassDesc* desc = LibClassDesc(0);
  ActionTable* table = desc->GetActionTable(0);
  ASSERT_NE(table, nullptr);
  // The index is ignored: 1 and 7 give the table already made for 0, and after three calls the
  // context still counts one registration.
  EXPECT_EQ(desc->GetActionTable(1), table);
  EXPECT_EQ(desc->GetActionTable(7), table);
  EXPECT_EQ(hostrt::ActionContextRegistrations(0x63812122), 1);
  EXPECT_EQ(table->GetId(), 0x7BAC66B7u);
  EXPECT_EQ(table->GetContextId(), 0x63812122u);
  EXPECT_EQ(std::wstring(table->GetName().data()), L"Orbenza");
  EXPECT_EQ(table->Count(), 5);
  // Five different ids found in a table that counts five actions leave no room for an unlisted
  // one.
  const int commands[] = {1035, 1036, 1038, 1040, 1037};
  for (int i = 0; i < 5; ++i) EXPECT_NE(table->GetAction(commands[i]), nullptr) << commands[i];
}

}  // namespace
