// Base of host classes that may not be copied.
#pragma once

namespace MaxSDK {
namespace Util {

class Noncopyable {
 protected:
  Noncopyable() = default;
  ~Noncopyable() = default;

 public:
  Noncopyable(const Noncopyable&) = delete;
  Noncopyable& operator=(const Noncopyable&) = delete;
};

}  // namespace Util
}  // namespace MaxSDK
