// The class descriptor through which the host creates the plug-in object and obtains the action
// table of the plug-in's five menu actions.
#pragma once

// Host SDK
#include <actiontable.h>
#include <max.h>
#include <plugapi.h>

#define NYVEXP_CLASS_ID Class_ID(0x066E4F53, 0x422547A2)

// The plug-in's fixed identifiers towards the host's action manager.
constexpr ActionTableId kNYVExpActionTableId = 0x7BAC66B7;
constexpr ActionContextId kNYVExpActionContextId = 0x63812122;

// Command ids of the five actions.
enum NYVExpCommand {
  kCommandRender = 1035,
  kCommandUpdate = 1036,
  kCommandSettings = 1037,
  kCommandExport = 1038,
  kCommandExportAnimation = 1040,
};

class NYVExpClassDesc : public ClassDesc {
 public:
  int IsPublic() override;
  // A new plug-in object on the host's heap; the loading flag is not looked at.
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override;
#if MAX_RELEASE >= 24000
  const MCHAR* NonLocalizedClassName() override;
#endif
  SClass_ID SuperClassID() override;
  Class_ID ClassID() override;
  const MCHAR* Category() override;
  int NumActionTables() override;
  // The one action table, whatever i is. The first call creates it on the host's heap and
  // registers its action context; later calls return it and register nothing. It is never freed.
  ActionTable* GetActionTable(int i) override;

 private:
  ActionTable* actionTable = nullptr;
};

// The library's one descriptor.
ClassDesc* GetNYVExpDesc();
