#pragma once
// Overwrites memory that held a face picture or a face description, in a way
// the compiler keeps even when the memory is freed right after.
#include <cstddef>
#include <cstring>
#include <vector>

namespace ekyc_sdk {

inline void wipeMemory(void* data, std::size_t bytes) {
  if (!data || bytes == 0) return;
#if defined(__GNUC__) || defined(__clang__)
  std::memset(data, 0, bytes);
  // The barrier makes the zeroed bytes observable, so the memset stays.
  __asm__ __volatile__("" : : "r"(data) : "memory");
#else
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (bytes--) *p++ = 0;
#endif
}

template <typename T>
void wipeVector(std::vector<T>& v) {
  wipeMemory(v.data(), v.size() * sizeof(T));
  v.clear();
  v.shrink_to_fit();
}

}  // namespace ekyc_sdk
