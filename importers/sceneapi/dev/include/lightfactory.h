// A scene sink: where a scene goes. It hands the wrapper the interface to write to, may write
// what precedes the scene, and ends the scene when closed or destroyed.
#pragma once

class qelScene_api;

namespace qel {

class qelSceneapi_oo;

class LightFactory {
 public:
  // A derived sink ends its scene here.
  virtual ~LightFactory() = 0;
  // The interface to write to; valid until close or destruction, never deleted by the caller;
  // null when the sink cannot provide one.
  virtual qelScene_api* create_api() = 0;
  // Called once by the wrapper right after it got a non-null interface, before it writes.
  virtual void begin_scene(qelSceneapi_oo* wrapper) = 0;
  // Ends the scene and releases the interface.
  virtual void close() = 0;
};

}  // namespace qel
