/* Preloaded into the program by an end-to-end case: close() of a file whose
 * name ends in ".prn" closes it and then reports EIO, as a late write error
 * of a network file system does. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int close(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t size = readlink(link, path, sizeof path - 1);
  int (*real_close)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
  const int result = real_close(fd);
  if (size > 4) {
    path[size] = '\0';
    if (strcmp(path + size - 4, ".prn") == 0) {
      errno = EIO;
      return -1;
    }
  }
  return result;
}
