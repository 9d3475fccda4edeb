// Host objects that the plug-in's mesh tests share.
#pragma once

// Host SDK
#include <object.h>

// Geometry that converts to a new object which is no triangle object; counts that object's release.
class ConvertsToOther : public GeomObject {
 public:
  explicit ConvertsToOther(int& released) : released_(released) {}
  Class_ID ClassID() override { return Class_ID(0x51C3A7E0, 0x2D4B6F18); }
  int IsRenderable() override { return 1; }
  int CanConvertToType(Class_ID) override { return 1; }
  Object* ConvertToType(TimeValue, Class_ID) override { return new Other(released_); }
  void DeleteThis() override {}

 private:
  class Other : public GeomObject {
   public:
    explicit Other(int& released) : released_(released) {}
    Class_ID ClassID() override { return Class_ID(0x51C3A7E1, 0x2D4B6F18); }
    int IsRenderable() override { return 1; }
    void DeleteThis() override {
      ++released_;
      delete this;
    }

   private:
    int& released_;
  };
  int& released_;
};
