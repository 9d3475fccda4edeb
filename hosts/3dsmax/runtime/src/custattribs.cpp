// Custom attributes and their containers.
#include "hostrt/custattrib_control.h"

// Project
#include "custattrib_factory.h"
#include "hostrt/materials_objects.h"

// Host SDK
#include "CustAttrib.h"
#include "ICustAttribContainer.h"

// Standard library
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hostrt {
namespace {

// Super class of the container itself (a plain reference target).
constexpr SClass_ID kContainerSuperClass = 0x00000900;

// A named attribute that owns one parameter block. The same block is shown as parameter block 0,
// as the block with id 0 and as sub-animatable 0, so the ways of walking an object's parameters
// agree; other indexes and ids give null.
class ParamBlockCustAttrib : public CustAttrib {
 public:
  explicit ParamBlockCustAttrib(std::wstring name) : name_(std::move(name)), block_(std::make_unique<ParamBlock>(0)) {}

#if MAX_RELEASE >= 24000
  const MCHAR* GetName(bool localized) override {
    (void)localized;
    // The pointer refers to name_, so it is good for as long as the attribute lives.
    return name_.c_str();
  }
#else
  const MCHAR* GetName() override { return name_.c_str(); }
#endif
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int i) override { return i == 0 ? block_.get() : nullptr; }
  IParamBlock2* GetParamBlockByID(short id) override { return id == 0 ? block_.get() : nullptr; }
  int NumSubs() override { return 1; }
  Animatable* SubAnim(int i) override { return i == 0 ? block_.get() : nullptr; }

  ParamBlock* Block() { return block_.get(); }

 private:
  std::wstring name_;
  std::unique_ptr<ParamBlock> block_;
};

// Lets a unique_ptr free an attribute through its own DeleteThis instead of a plain delete.
struct ReleaseAttribute {
  void operator()(CustAttrib* attribute) const { attribute->DeleteThis(); }
};

// Owns its attributes in the order they were appended. Removing one frees it and moves the later
// ones down: after removing index 0, the former index 1 is found at 0.
class CustAttribContainer : public ICustAttribContainer {
 public:
  SClass_ID SuperClassID() override { return kContainerSuperClass; }
  int GetNumCustAttribs() override { return static_cast<int>(attributes_.size()); }
  CustAttrib* GetCustAttrib(int i) override {
    return i >= 0 && i < GetNumCustAttribs() ? attributes_[static_cast<std::size_t>(i)].get() : nullptr;
  }
  void AppendCustAttrib(CustAttrib* c) override {
    // Nulls are dropped, so every index below the count names a real attribute. The container
    // takes ownership, so a pointer must not be appended twice.
    if (c != nullptr) {
      attributes_.emplace_back(c);
    }
  }
  void RemoveCustAttrib(int i) override {
    if (i >= 0 && i < GetNumCustAttribs()) {
      attributes_.erase(attributes_.begin() + i);
    }
  }

 private:
  std::vector<std::unique_ptr<CustAttrib, ReleaseAttribute>> attributes_;
};

}  // namespace

ICustAttribContainer* CreateCustAttribContainer() { return new CustAttribContainer(); }

void DestroyCustAttribContainer(ICustAttribContainer* container) { delete container; }

// The owner must not be null; its container is made when the first attribute is added. The
// returned block belongs to the attribute and lives only as long as that does.
ParamBlock* AddCustomAttribute(Animatable* owner, const std::wstring& name) {
  if (owner->GetCustAttribContainer() == nullptr) {
    owner->AllocCustAttribContainer();
  }
  auto attribute = std::make_unique<ParamBlockCustAttrib>(name);
  // The block is fetched first because attribute is null once release has handed the object to the
  // container.
  ParamBlock* block = attribute->Block();
  owner->GetCustAttribContainer()->AppendCustAttrib(attribute.release());
  return block;
}

ParamBlock* CustomAttributeBlock(CustAttrib* attribute) {
  // Null and attributes of other classes both fail the cast and give null.
  auto* own = dynamic_cast<ParamBlockCustAttrib*>(attribute);
  return own != nullptr ? own->Block() : nullptr;
}

}  // namespace hostrt
