// Plug-in registration: the host version, super class ids, class ids and ClassDesc.
#pragma once

#include "maxtypes.h"
#include "strbasic.h"
#include "tab.h"

#ifndef MAX_RELEASE
#error "MAX_RELEASE must be defined (22000, 23000, 24000 or 25000); link maxsdk<year>"
#endif

#define MAX_RELEASE_R22 22000
#define MAX_RELEASE_R23 23000
#define MAX_RELEASE_R24 24000
#define MAX_RELEASE_R25 25000

// The API number of each release.
#if MAX_RELEASE >= 25000
#define MAX_API_NUM 62
#elif MAX_RELEASE >= 24000
#define MAX_API_NUM 60
#elif MAX_RELEASE >= 23000
#define MAX_API_NUM 57
#else
#define MAX_API_NUM 55
#endif
#define MAX_SDK_REV 0

// The version a plug-in library reports through LibVersion: release, API number and revision.
#define MAXVERSION(r, a, s) (((r) << 16) + ((a) << 8) + (s))
#define VERSION_3DSMAX MAXVERSION(MAX_RELEASE, MAX_API_NUM, MAX_SDK_REV)

// Super class ids.
#define BASENODE_CLASS_ID 0x00000001
#define GEOMOBJECT_CLASS_ID 0x00000010
#define CAMERA_CLASS_ID 0x00000020
#define LIGHT_CLASS_ID 0x00000030
#define SHAPE_CLASS_ID 0x00000040
#define HELPER_CLASS_ID 0x00000050
#define SYSTEM_CLASS_ID 0x00000060
#define PARAMETER_BLOCK_CLASS_ID 0x00000080
#define PARAMETER_BLOCK2_CLASS_ID 0x00000082
#define MATERIAL_CLASS_ID 0x00000c00
#define TEXMAP_CLASS_ID 0x00000c10
#define GUP_CLASS_ID 0x000010e0
#define CUST_ATTRIB_CLASS_ID 0x00001160

// Class ids (part A; part B is 0) of built-in classes.
#define TRIOBJ_CLASS_ID 0x00000009
#define SPLINESHAPE_CLASS_ID 0x0000000a
#define DMTL_CLASS_ID 0x00000002
#define BMTEX_CLASS_ID 0x00000240
#define OMNI_LIGHT_CLASS_ID 0x00001011
#define SPOT_LIGHT_CLASS_ID 0x00001012
#define DIR_LIGHT_CLASS_ID 0x00001013
#define FSPOT_LIGHT_CLASS_ID 0x00001014
#define TARGET_CLASS_ID 0x00001020
// Helper class: the dummy, the object of group heads and of nodes imported without geometry.
#define DUMMY_CLASS_ID 0x00876234

class ActionTable;
class FPInterface;
class Interface;
class IObjParam;
class INode;
class ReferenceMaker;
class ReferenceTarget;
class Animatable;
class Manipulator;
class ParamBlockDesc2;
class IParamMap2;
class ParamMap2UserDlgProc;
class Rect;
// Repeats the typedef of iparamb2Typedefs.h, which is legal while both name the same type.
typedef short BlockID;

// Describes one plug-in class to the host. The order of the virtual operations is the host's
// binary contract: a plug-in's descriptor is called through these slots.
class ClassDesc : public MaxHeapOperators {
 private:
  // Holds bare pointers; neither the destructor nor ClearInterfaces deletes the objects they point
  // to.
  Tab<FPInterface*> interfaces;

 public:
  virtual ~ClassDesc() {}
  virtual int IsPublic() = 0;
  // The void pointer carries no type, so the caller has to choose the cast from what it knows of
  // the class, such as its SuperClassID.
  virtual void* Create(BOOL loading = FALSE) = 0;
  virtual int BeginCreate(Interface* i) {
    (void)i;
    return 0;
  }
  virtual int EndCreate(Interface* i) {
    (void)i;
    return 0;
  }
  virtual BOOL OkToCreate(Interface* i) {
    (void)i;
    return TRUE;
  }
  virtual const MCHAR* ClassName() = 0;
#if MAX_RELEASE >= 24000
  // Pure and present from 24000 on: a descriptor without it stays abstract there, and the virtual
  // functions after it move by one slot. A library must match its host on this limit.
  virtual const MCHAR* NonLocalizedClassName() = 0;
#endif
  // Null by default, so callers check before using the text.
  virtual const MCHAR* InternalName() { return nullptr; }
  virtual SClass_ID SuperClassID() = 0;
  virtual Class_ID ClassID() = 0;
  virtual const MCHAR* Category() = 0;
  virtual BOOL HasClassParams() { return FALSE; }
  virtual void EditClassParams(HWND hParent) { (void)hParent; }
  virtual void ResetClassParams(BOOL fileReset = FALSE) { (void)fileReset; }
  // Goes with GetActionTable: the defaults report no tables and return null, so override both
  // together.
  virtual int NumActionTables() { return 0; }
  virtual ActionTable* GetActionTable(int i) {
    (void)i;
    return nullptr;
  }
  virtual BOOL IsManipulator() { return FALSE; }
  virtual BOOL CanManipulate(ReferenceTarget* hTarget) {
    (void)hTarget;
    return FALSE;
  }
  virtual BOOL CanManipulateNode(INode* pNode) {
    (void)pNode;
    return FALSE;
  }
  virtual Manipulator* CreateManipulator(ReferenceTarget* hTarget, INode* pNode) {
    (void)hTarget;
    (void)pNode;
    return nullptr;
  }
  // Overriding just one of the two CreateManipulator overloads hides the other for calls made
  // through the derived type. The same holds for GetParamMap and GetInterface.
  virtual Manipulator* CreateManipulator(INode* pNode) {
    (void)pNode;
    return nullptr;
  }
  // Override together with Save and Load, whose defaults transfer nothing and still report IO_OK.
  virtual BOOL NeedsToSave() { return FALSE; }
  virtual IOResult Save(ISave* isave) {
    (void)isave;
    return IO_OK;
  }
  virtual IOResult Load(ILoad* iload) {
    (void)iload;
    return IO_OK;
  }
  virtual DWORD InitialRollupPageState() { return 0x7fffffff; }
  virtual bool UseOnlyInternalNameForMAXScriptExposure() { return false; }
  virtual HINSTANCE HInstance() { return nullptr; }
  // Belongs with the two lookups, by position and by block id, and with AddParamBlockDesc. The
  // default AddParamBlockDesc drops its argument, so a descriptor that owns blocks has to override
  // the whole group.
  virtual int NumParamBlockDescs() { return 0; }
  virtual ParamBlockDesc2* GetParamBlockDesc(int i) {
    (void)i;
    return nullptr;
  }
  virtual ParamBlockDesc2* GetParamBlockDescByID(BlockID id) {
    (void)id;
    return nullptr;
  }
  virtual void AddParamBlockDesc(ParamBlockDesc2* pbd) { (void)pbd; }
  virtual void BeginEditParams(IObjParam* ip, ReferenceMaker* obj, DWORD flags, Animatable* prev) {
    (void)ip;
    (void)obj;
    (void)flags;
    (void)prev;
  }
  virtual void EndEditParams(IObjParam* ip, ReferenceMaker* obj, DWORD flags, Animatable* prev) {
    (void)ip;
    (void)obj;
    (void)flags;
    (void)prev;
  }
  virtual void InvalidateUI(ParamBlockDesc2* pbd) { (void)pbd; }
  virtual const MCHAR* GetRsrcString(INT_PTR id) {
    (void)id;
    return nullptr;
  }
  virtual void MakeAutoParamBlocks(ReferenceMaker* owner) { (void)owner; }
  virtual int NumParamMaps() { return 0; }
  virtual IParamMap2* GetParamMap(int i) {
    (void)i;
    return nullptr;
  }
  virtual IParamMap2* GetParamMap(ParamBlockDesc2* pbd) {
    (void)pbd;
    return nullptr;
  }
  virtual void SetUserDlgProc(ParamBlockDesc2* pbd, ParamMap2UserDlgProc* proc = nullptr) {
    (void)pbd;
    (void)proc;
  }
  virtual ParamMap2UserDlgProc* GetUserDlgProc(ParamBlockDesc2* pbd) {
    (void)pbd;
    return nullptr;
  }
  virtual bool DrawRepresentation(COLORREF bkColor, HDC hDC, Rect& rect) {
    (void)bkColor;
    (void)hDC;
    (void)rect;
    return false;
  }
  virtual int NumInterfaces() { return interfaces.Count(); }
  // The index goes straight to the table; keep it between 0 and NumInterfaces() - 1.
  virtual FPInterface* GetInterfaceAt(int i) { return interfaces[i]; }
  CoreExport virtual FPInterface* GetInterface(Interface_ID id);
  CoreExport virtual FPInterface* GetInterface(const MCHAR* name);
  CoreExport virtual void AddInterface(FPInterface* fpi);
  virtual void ClearInterfaces() { interfaces.ZeroCount(); }
  // The default id, with both parts 0xffffffff, stands for no sub-class, since 0 is an ordinary
  // value for a part.
  virtual Class_ID SubClassID() { return Class_ID(); }
  // The default answers 0 for every command, so an override can hand commands it does not know to
  // this one.
  virtual INT_PTR Execute(int cmd, ULONG_PTR arg1 = 0, ULONG_PTR arg2 = 0, ULONG_PTR arg3 = 0) {
    (void)cmd;
    (void)arg1;
    (void)arg2;
    (void)arg3;
    return 0;
  }
};

// A new object of a registered class, or null when no registered descriptor has these ids.
CoreExport void* CreateInstance(SClass_ID superID, Class_ID classID);
