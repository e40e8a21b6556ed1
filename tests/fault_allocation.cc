// Preloaded with fault_injection.c into the program by the end-to-end
// cases, to make its allocations fail as a memory shortage would: the
// program's operator new, and the library's, come here first.
//
// COTCONV_FAULT_NEW_AT     the numbers, from 1 and separated by commas, of
//                          the allocations that fail; a number followed by
//                          '-' fails every allocation from it on (none when
//                          unset)
// COTCONV_FAULT_NEW_COUNT  a file that receives the number of allocations
//                          when the process ends
//
// An allocation that fails throws std::bad_alloc, or returns null for the
// nothrow forms, without allocating. The others are made by the next
// operator new: the C++ library's, or a sanitizer's or Valgrind's in its
// place.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

long allocations = 0;

// Whether allocation number `number` is to fail.
bool fails(long number) {
  const char* at = std::getenv("COTCONV_FAULT_NEW_AT");
  while (at != nullptr && *at != '\0') {
    char* end = nullptr;
    const long failing = std::strtol(at, &end, 10);
    if (end == at) return false;
    if (*end == '-') {
      if (number >= failing) return true;
      ++end;
    } else if (number == failing) {
      return true;
    }
    at = *end == ',' ? end + 1 : end;
  }
  return false;
}

using Allocate = void* (*)(std::size_t);

void* allocate(const char* symbol, Allocate& next, std::size_t size,
               bool may_throw) {
  if (fails(++allocations)) {
    if (may_throw) throw std::bad_alloc();
    return nullptr;
  }
  if (next == nullptr)
    next = reinterpret_cast<Allocate>(dlsym(RTLD_NEXT, symbol));
  return next(size);
}

Allocate next_new = nullptr;
Allocate next_array_new = nullptr;

__attribute__((destructor)) void report_allocations() {
  const char* path = std::getenv("COTCONV_FAULT_NEW_COUNT");
  if (path == nullptr) return;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return;
  std::fprintf(file, "%ld\n", allocations);
  std::fclose(file);
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate("_Znwm", next_new, size, true);
}

void* operator new[](std::size_t size) {
  return allocate("_Znam", next_array_new, size, true);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate("_Znwm", next_new, size, false);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate("_Znam", next_array_new, size, false);
  } catch (...) {
    return nullptr;
  }
}
