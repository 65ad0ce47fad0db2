#pragma once

// For the platform layer's Windows code alone: a COM interface released at the end of its
// scope. It names no system header: T is any interface with Release().

namespace pixolan {

template <typename T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace pixolan
