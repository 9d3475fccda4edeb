// The host classes that plug-ins derive from, as binary contracts: the order of their virtual
// operations (ClassDesc, GUP, INodeEventCallback) and what each host version declares.
#include "ISceneEventManager.h"
#include "gup.h"
#include "plugapi.h"

#include "vtable_entry.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

using qeltest::kItaniumAbi;

// Turns a pointer to a virtual member into its index in the class's vtable. The member type is
// deduced from the argument, so an overloaded operation has to be narrowed to one signature with a
// static_cast before it is passed in.
template <typename Member>
std::uintptr_t Entry(Member member) {
  return qeltest::VtableEntry(member);
}

// One row of an expected table. The position in the array states where the operation should be,
// entry holds where the compiler really put it, and name only serves the failure message.
struct Slot {
  const char* name;
  std::uintptr_t entry;
};

// Expects the slots to follow one another from first on.
void ExpectConsecutive(const Slot* slots, std::size_t count, std::uintptr_t first) {
  // Rows are compared by index, so with first = 2 row 0 must be in entry 2 and row 5 in entry 7.
  // One operation inserted or missing in the header shifts all that follow it. The checks do not
  // stop the loop, and the first name reported marks the place where the order breaks.
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(slots[i].entry, first + i) << slots[i].name << " is not in entry " << first + i;
  }
}

// Builds a row from one operation, using its spelling as the name. It fits only operations with a
// single signature, because the address of an overloaded one cannot be deduced by Entry. Such rows
// are written out by hand with a cast.
#define QEL_SLOT(cls, op) \
  Slot { #op, Entry(&cls::op) }

// The general case answers false. The specialization below is chosen only where the address of the
// member can be formed, so the question compiles against host versions with and without the
// operation. An overloaded member would also answer false, since decltype could not pick one.
template <typename T, typename = void>
struct HasNonLocalizedClassName : std::false_type {};
template <typename T>
struct HasNonLocalizedClassName<T, std::void_t<decltype(&T::NonLocalizedClassName)>> : std::true_type {};

// Same detection for ExecuteScriptAsset. The member is named through T on purpose: a missing one
// then drops the specialization, whereas naming it on a concrete class would stop the build.
template <typename T, typename = void>
struct HasExecuteScriptAsset : std::false_type {};
template <typename T>
struct HasExecuteScriptAsset<T, std::void_t<decltype(&T::ExecuteScriptAsset)>> : std::true_type {};

// Plug-ins call and override these operations by vtable position, so a moved declaration breaks
// binaries even though source code still compiles.
TEST(ClassDescSlots, OrderOfTheHost) {
  // The skip acts at run time and leaves the test body at once. The table below is still compiled
  // on other ABIs, so each name and cast in it has to be valid there too.
  if (!kItaniumAbi) GTEST_SKIP() << "member pointer layout is only known on the Itanium C++ ABI";
  // Rows must stay in the order of declaration. Overloads such as the two CreateManipulator rows
  // each take an entry of their own. The conditional row moves what follows it: InternalName is in
  // entry 8 before release 24000 and in entry 9 from then on.
  const Slot slots[] = {
    Slot{"IsPublic", Entry(&ClassDesc::IsPublic)},
    Slot{"Create", Entry(&ClassDesc::Create)},
    Slot{"BeginCreate", Entry(&ClassDesc::BeginCreate)},
    Slot{"EndCreate", Entry(&ClassDesc::EndCreate)},
    Slot{"OkToCreate", Entry(&ClassDesc::OkToCreate)},
    Slot{"ClassName", Entry(&ClassDesc::ClassName)},
#if MAX_RELEASE >= 24000
    Slot{"NonLocalizedClassName", Entry(&ClassDesc::NonLocalizedClassName)},
#endif
    Slot{"InternalName", Entry(&ClassDesc::InternalName)},
    Slot{"SuperClassID", Entry(&ClassDesc::SuperClassID)},
    Slot{"ClassID", Entry(&ClassDesc::ClassID)},
    Slot{"Category", Entry(&ClassDesc::Category)},
    Slot{"HasClassParams", Entry(&ClassDesc::HasClassParams)},
    Slot{"EditClassParams", Entry(&ClassDesc::EditClassParams)},
    Slot{"ResetClassParams", Entry(&ClassDesc::ResetClassParams)},
    Slot{"NumActionTables", Entry(&ClassDesc::NumActionTables)},
    Slot{"GetActionTable", Entry(&ClassDesc::GetActionTable)},
    Slot{"IsManipulator", Entry(&ClassDesc::IsManipulator)},
    Slot{"CanManipulate", Entry(&ClassDesc::CanManipulate)},
    Slot{"CanManipulateNode", Entry(&ClassDesc::CanManipulateNode)},
    Slot{"CreateManipulator(target, node)",
         Entry(static_cast<Manipulator* (ClassDesc::*)(ReferenceTarget*, INode*)>(&ClassDesc::CreateManipulator))},
    Slot{"CreateManipulator(node)",
         Entry(static_cast<Manipulator* (ClassDesc::*)(INode*)>(&ClassDesc::CreateManipulator))},
    Slot{"NeedsToSave", Entry(&ClassDesc::NeedsToSave)},
    Slot{"Save", Entry(&ClassDesc::Save)},
    Slot{"Load", Entry(&ClassDesc::Load)},
    Slot{"InitialRollupPageState", Entry(&ClassDesc::InitialRollupPageState)},
    Slot{"UseOnlyInternalNameForMAXScriptExposure", Entry(&ClassDesc::UseOnlyInternalNameForMAXScriptExposure)},
    Slot{"HInstance", Entry(&ClassDesc::HInstance)},
    Slot{"NumParamBlockDescs", Entry(&ClassDesc::NumParamBlockDescs)},
    Slot{"GetParamBlockDesc", Entry(&ClassDesc::GetParamBlockDesc)},
    Slot{"GetParamBlockDescByID", Entry(&ClassDesc::GetParamBlockDescByID)},
    Slot{"AddParamBlockDesc", Entry(&ClassDesc::AddParamBlockDesc)},
    Slot{"BeginEditParams", Entry(&ClassDesc::BeginEditParams)},
    Slot{"EndEditParams", Entry(&ClassDesc::EndEditParams)},
    Slot{"InvalidateUI", Entry(&ClassDesc::InvalidateUI)},
    Slot{"GetRsrcString", Entry(&ClassDesc::GetRsrcString)},
    Slot{"MakeAutoParamBlocks", Entry(&ClassDesc::MakeAutoParamBlocks)},
    Slot{"NumParamMaps", Entry(&ClassDesc::NumParamMaps)},
    Slot{"GetParamMap(int)", Entry(static_cast<IParamMap2* (ClassDesc::*)(int)>(&ClassDesc::GetParamMap))},
    Slot{"GetParamMap(desc)",
         Entry(static_cast<IParamMap2* (ClassDesc::*)(ParamBlockDesc2*)>(&ClassDesc::GetParamMap))},
    Slot{"SetUserDlgProc", Entry(&ClassDesc::SetUserDlgProc)},
    Slot{"GetUserDlgProc", Entry(&ClassDesc::GetUserDlgProc)},
    Slot{"DrawRepresentation", Entry(&ClassDesc::DrawRepresentation)},
    Slot{"NumInterfaces", Entry(&ClassDesc::NumInterfaces)},
    Slot{"GetInterfaceAt", Entry(&ClassDesc::GetInterfaceAt)},
    Slot{"GetInterface(id)", Entry(static_cast<FPInterface* (ClassDesc::*)(Interface_ID)>(&ClassDesc::GetInterface))},
    Slot{"GetInterface(name)", Entry(static_cast<FPInterface* (ClassDesc::*)(const MCHAR*)>(&ClassDesc::GetInterface))},
    Slot{"AddInterface", Entry(&ClassDesc::AddInterface)},
    Slot{"ClearInterfaces", Entry(&ClassDesc::ClearInterfaces)},
    Slot{"SubClassID", Entry(&ClassDesc::SubClassID)},
    Slot{"Execute", Entry(&ClassDesc::Execute)},
  };
  // The destructor comes first (entries 0 and 1).
  ExpectConsecutive(slots, std::size(slots), 2);
  // The consecutive check cannot notice a row lost from the end of the table, so the count is
  // fixed as well. The last row, Execute, thus lands in entry 51 from release 24000 and in entry
  // 50 before it.
  EXPECT_EQ(std::size(slots), MAX_RELEASE >= 24000 ? 50u : 49u);
}

// Works in both directions: the operation must exist from release 24000 and must be absent
// earlier. It needs no vtable layout, so it also runs where the slot tests are skipped.
TEST(ClassDescSlots, NonLocalizedClassNameOnlyFrom2022) {
  EXPECT_EQ(HasNonLocalizedClassName<ClassDesc>::value, MAX_RELEASE >= 24000);
}

TEST(GupSlots, OrderOfTheHost) {
  if (!kItaniumAbi) GTEST_SKIP() << "member pointer layout is only known on the Itanium C++ ABI";
  // GUP's own operations follow its base's destructor (0, 1) and GetInterface (2).
  EXPECT_EQ(Entry(&InterfaceServer::GetInterface), 2u);
  // The own operations start at 3, so MaxInst is in entry 3 and ExecuteFileScript in entry 10.
  // ExecuteScriptAsset takes entry 11 where it exists and pushes Start and all after it one
  // further.
  const Slot slots[] = {
    QEL_SLOT(GUP, MaxInst),
    QEL_SLOT(GUP, MaxWnd),
    QEL_SLOT(GUP, MaxDllDir),
    QEL_SLOT(GUP, Max),
    QEL_SLOT(GUP, Bmi),
    QEL_SLOT(GUP, EnumTree),
    QEL_SLOT(GUP, ExecuteStringScript),
    QEL_SLOT(GUP, ExecuteFileScript),
#if MAX_RELEASE >= 25000
    QEL_SLOT(GUP, ExecuteScriptAsset),
#endif
    QEL_SLOT(GUP, Start),
    QEL_SLOT(GUP, Stop),
    QEL_SLOT(GUP, Control),
    QEL_SLOT(GUP, Save),
    QEL_SLOT(GUP, Load),
    QEL_SLOT(GUP, DeleteThis),
  };
  ExpectConsecutive(slots, std::size(slots), 3);
  // 2023 has one more operation before Start.
  EXPECT_EQ(Entry(&GUP::Start), MAX_RELEASE >= 25000 ? 12u : 11u);
  // Ties the shift of Start to this very operation, and makes sure that older releases do not
  // declare it.
  EXPECT_EQ(HasExecuteScriptAsset<GUP>::value, MAX_RELEASE >= 25000);
}

// The first check shows that at least one operation is pure. The second shows that no pure
// operation is left once these three are overridden, so a plug-in need not implement more than
// them.
TEST(GupSlots, StartStopAndDeleteThisArePure) {
  EXPECT_TRUE(std::is_abstract<GUP>::value);
  // The override keywords make the build fail if one of the three signatures changes in the
  // header.
  struct Minimal : GUP {
    DWORD Start() override { return GUPRESULT_KEEP; }
    void Stop() override {}
    void DeleteThis() override {}
  };
  EXPECT_FALSE(std::is_abstract<Minimal>::value);
}

TEST(NodeEventCallbackSlots, OrderOfTheHost) {
  if (!kItaniumAbi) GTEST_SKIP() << "member pointer layout is only known on the Itanium C++ ABI";
  using C = INodeEventCallback;
  // The alias keeps the rows short and does not affect the failure messages, which contain just
  // the operation's name.
  const Slot slots[] = {
      QEL_SLOT(C, Added),
      QEL_SLOT(C, Deleted),
      QEL_SLOT(C, LinkChanged),
      QEL_SLOT(C, LayerChanged),
      QEL_SLOT(C, GroupChanged),
      QEL_SLOT(C, HierarchyOtherEvent),
      QEL_SLOT(C, ModelStructured),
      QEL_SLOT(C, GeometryChanged),
      QEL_SLOT(C, TopologyChanged),
      QEL_SLOT(C, MappingChanged),
      QEL_SLOT(C, ExtentionChannelChanged),
      QEL_SLOT(C, ModelOtherEvent),
      QEL_SLOT(C, MaterialStructured),
      QEL_SLOT(C, MaterialOtherEvent),
      QEL_SLOT(C, ControllerStructured),
      QEL_SLOT(C, ControllerOtherEvent),
      QEL_SLOT(C, NameChanged),
      QEL_SLOT(C, WireColorChanged),
      QEL_SLOT(C, RenderPropertiesChanged),
      QEL_SLOT(C, DisplayPropertiesChanged),
      QEL_SLOT(C, UserPropertiesChanged),
      QEL_SLOT(C, PropertiesOtherEvent),
      QEL_SLOT(C, SubobjectSelectionChanged),
      QEL_SLOT(C, SelectionChanged),
      QEL_SLOT(C, HideChanged),
      QEL_SLOT(C, FreezeChanged),
      QEL_SLOT(C, DisplayOtherEvent),
      QEL_SLOT(C, CallbackBegin),
      QEL_SLOT(C, CallbackEnd),
      QEL_SLOT(C, VerboseDeleted),
  };
  // The events follow the last operation of BaseInterface, CloneInterface.
  ExpectConsecutive(slots, std::size(slots), Entry(&BaseInterface::CloneInterface) + 1);
  // GetID and GetInterface are overrides: they keep BaseInterface's entries.
  EXPECT_EQ(Entry(&C::GetID), Entry(&BaseInterface::GetID));
  // The cast picks the overload that takes an Interface_ID. Entry 2 is the first one after the two
  // destructor entries, the same place GetInterface has in InterfaceServer.
  EXPECT_EQ(Entry(static_cast<BaseInterface* (C::*)(Interface_ID)>(&C::GetInterface)), 2u);
}

// The upper 16 bits of each constant are the release itself: 0x55F0 is 22000 and 0x61A8 is 25000.
// A new host release needs a row of its own here.
TEST(HostVersion, LibVersionConstantOfTheBuild) {
  struct Known {
    int release;
    unsigned long version;
  };
  const Known known[] = {{22000, 0x55F03700ul}, {23000, 0x59D83900ul}, {24000, 0x5DC03C00ul}, {25000, 0x61A83E00ul}};
  // Without this flag a release that has no row would skip every comparison in the loop and the
  // test would pass without having checked the table.
  bool found = false;
  for (const Known& k : known) {
    if (k.release != MAX_RELEASE) continue;
    found = true;
    EXPECT_EQ(static_cast<unsigned long>(VERSION_3DSMAX), k.version);
  }
  EXPECT_TRUE(found) << "no known version for MAX_RELEASE " << MAX_RELEASE;
  // The build's matrix agrees with the headers.
  EXPECT_EQ(static_cast<unsigned long>(VERSION_3DSMAX), static_cast<unsigned long>(QEL_EXPECTED_LIB_VERSION));
}

}  // namespace
