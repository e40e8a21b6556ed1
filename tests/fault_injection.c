/* Preloaded into the program by the end-to-end cases to make the system's
 * file calls fail as a full disk, a failing disk or a busy system would.
 *
 * COTCONV_FAULT_CALLS  the calls that count: a list of open, read, write,
 *                      close, rename, linkat, unlink, access, stat, fstat,
 *                      fstat-file (the fstat calls of descriptors past
 *                      standard error), create (the open calls that create
 *                      a file by its name) and fnmatch (all of them but
 *                      fstat-file, create and fnmatch when unset)
 * COTCONV_FAULT_AT     the numbers, from 1 and separated by commas, of the
 *                      counted calls that fail (none when unset)
 * COTCONV_FAULT_ERRNO  the error it fails with, by its name (EIO when
 *                      unset; see error_names); EINTR makes a read or a
 *                      write fail as an interrupted call does, which the
 *                      program must retry
 * COTCONV_FAULT_SHORT  when set, every read and write moves at most 7 bytes
 * COTCONV_FAULT_COUNT  a file that receives the number of counted calls when
 *                      the process ends
 *
 * A failing close closes the file first and then reports the error, as a
 * late write error of a network file system does; the other calls fail
 * without doing anything. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Counted atomically: the program's helper threads close files too. */
static long counted_calls;

/* ---- Error names, and the calls counted apart -------------------------- */

/* Every error the program tells by its own cause, the ones it retries or
 * passes over, and a few it tells by number. A name that is not here ends
 * the process, so that a misspelt row does not pass with another error. */
static const struct {
  const char* name;
  int error;
} error_names[] = {
    {"EIO", EIO},
    {"EINTR", EINTR},
    {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT},
    {"EACCES", EACCES},
    {"EPERM", EPERM},
    {"ENOENT", ENOENT},
    {"ENOTDIR", ENOTDIR},
    {"EROFS", EROFS},
    {"EFBIG", EFBIG},
    {"EEXIST", EEXIST},
    {"ENOMEM", ENOMEM},
    {"EBUSY", EBUSY},
    {"ETXTBSY", ETXTBSY},
    {"EISDIR", EISDIR},
    {"EMFILE", EMFILE},
    {"ENFILE", ENFILE},
    {"ENAMETOOLONG", ENAMETOOLONG},
    {"ELOOP", ELOOP},
    {"EAGAIN", EAGAIN},
    {"EINVAL", EINVAL},
    {"EBADF", EBADF},
    {"EOPNOTSUPP", EOPNOTSUPP},
};

static int named_error(const char* name) {
  if (name == NULL) return EIO;
  for (size_t i = 0; i < sizeof error_names / sizeof error_names[0]; ++i)
    if (strcmp(error_names[i].name, name) == 0) return error_names[i].error;
  fputs("fault_injection: unknown COTCONV_FAULT_ERRNO\n", stderr);
  _exit(125);
}

static int fault_for(const char* function);

/* The calls below count only when COTCONV_FAULT_CALLS names them, so that
 * a sweep over every call keeps its numbers. */
static int named_fault_for(const char* function) {
  return getenv("COTCONV_FAULT_CALLS") != NULL ? fault_for(function) : 0;
}

/* fstat-file counts the fstat calls of the files the program opened, not
 * those of its standard streams: the rows that fail an input's or an
 * output's identity do not move when the streams are looked at more or
 * less often. */
static int fstat_fault(int fd) {
  const int error = fault_for("fstat");
  const int file_error = fd > STDERR_FILENO ? named_fault_for("fstat-file") : 0;
  return error != 0 ? error : file_error;
}

/* create counts the creations of named files, not the other opens: a row
 * that fails the second temporary output does not move when a file system
 * makes the run open the files it replaces, or write an unnamed output. */
static int open_fault(int flags) {
  const int error = fault_for("open");
  const int create_error = flags & O_CREAT ? named_fault_for("create") : 0;
  return error != 0 ? error : create_error;
}

/* Fails as a pattern that fnmatch cannot judge does. */
int fnmatch(const char* pattern, const char* name, int flags) {
  if (named_fault_for("fnmatch") != 0) return -1;
  return ((int (*)(const char*, const char*, int))dlsym(RTLD_NEXT, "fnmatch"))(
      pattern, name, flags);
}

/* ---- The other calls ----------------------------------------------------- */

static int counts(const char* function) {
  const char* calls = getenv("COTCONV_FAULT_CALLS");
  if (calls == NULL) return 1;
  const size_t length = strlen(function);
  for (const char* at = strstr(calls, function); at != NULL;
       at = strstr(at + 1, function)) {
    const int starts = at == calls || at[-1] == ',' || at[-1] == ' ';
    const int ends =
        at[length] == '\0' || at[length] == ',' || at[length] == ' ';
    if (starts && ends) return 1;
  }
  return 0;
}

/* The error this call must fail with, or 0. */
static int fault_for(const char* function) {
  if (!counts(function)) return 0;
  const long call = __atomic_add_fetch(&counted_calls, 1, __ATOMIC_RELAXED);
  const char* at = getenv("COTCONV_FAULT_AT");
  int failing = 0;
  for (char* end; at != NULL && *at != '\0' && !failing; at = end) {
    failing = strtol(at, &end, 10) == call;
    if (end == at) return 0;
    if (*end == ',') ++end;
  }
  if (!failing) return 0;
  return named_error(getenv("COTCONV_FAULT_ERRNO"));
}

static size_t allowed(size_t size) {
  return getenv("COTCONV_FAULT_SHORT") != NULL && size > 7 ? 7 : size;
}

__attribute__((destructor)) static void report_count(void) {
  const char* path = getenv("COTCONV_FAULT_COUNT");
  if (path == NULL) return;
  FILE* file = fopen(path, "w");
  if (file == NULL) return;
  fprintf(file, "%ld\n", __atomic_load_n(&counted_calls, __ATOMIC_RELAXED));
  fclose(file);
}

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))
#define FAIL_WITH(error) \
  do {                   \
    errno = (error);     \
    return -1;           \
  } while (0)

static int open_mode(int flags, va_list modes) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE
             ? va_arg(modes, int)
             : 0;
}

/* open and open64: the same call under two names. */
static int open_as(const char* name, const char* path, int flags, int mode) {
  const int error = open_fault(flags);
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return REAL(name, int (*)(const char*, int, ...))(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list modes;
  va_start(modes, flags);
  const int mode = open_mode(flags, modes);
  va_end(modes);
  return open_as("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list modes;
  va_start(modes, flags);
  const int mode = open_mode(flags, modes);
  va_end(modes);
  return open_as("open64", path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list modes;
  va_start(modes, flags);
  const int mode = open_mode(flags, modes);
  va_end(modes);
  const int error = open_fault(flags);
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return REAL("openat", int (*)(int, const char*, int, ...))(directory, path,
                                                             flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
  const int error = fault_for("read");
  if (error != 0) FAIL_WITH(error);
  return REAL("read", ssize_t(*)(int, void*, size_t))(fd, buffer,
                                                      allowed(size));
}

ssize_t write(int fd, const void* data, size_t size) {
  const int error = fault_for("write");
  if (error != 0) FAIL_WITH(error);
  return REAL("write", ssize_t(*)(int, const void*, size_t))(fd, data,
                                                             allowed(size));
}

int close(int fd) {
  const int error = fault_for("close");
  const int result = REAL("close", int (*)(int))(fd);
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return result;
}

int rename(const char* from, const char* to) {
  const int error = fault_for("rename");
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return REAL("rename", int (*)(const char*, const char*))(from, to);
}

int linkat(int from_directory, const char* from, int to_directory,
           const char* to, int flags) {
  const int error = fault_for("linkat");
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return REAL("linkat", int (*)(int, const char*, int, const char*, int))(
      from_directory, from, to_directory, to, flags);
}

int access(const char* path, int mode) {
  const int error = fault_for("access");
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return REAL("access", int (*)(const char*, int))(path, mode);
}

int unlink(const char* path) {
  const int error = fault_for("unlink");
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return REAL("unlink", int (*)(const char*))(path);
}

int stat(const char* path, struct stat* status) {
  const int error = fault_for("stat");
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return REAL("stat", int (*)(const char*, struct stat*))(path, status);
}

int fstat(int fd, struct stat* status) {
  const int error = fstat_fault(fd);
  if (error != 0 && error != EINTR) FAIL_WITH(error);
  return REAL("fstat", int (*)(int, struct stat*))(fd, status);
}
