/* The least that a converter which never leaves a half-written output must
 * do for each file of a batch, in system calls: open the input, read it,
 * close it, create a temporary output that no other file has (an exclusive
 * create), write it, close it, and rename it over the output's name. The
 * bytes are copied as they are, to a file named as cotconv names its
 * output, in the current directory.
 *
 *   safe_batch FILE...
 *
 * Each input is read in one read when it fits the 1 MiB buffer: a read
 * shorter than asked is taken for the end, as it is for a regular file. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 1 << 20 };

static const char kTemporary[] = ".safe-batch.tmp";

/* Copies `input` to `output` through the temporary file; 0, or -1 on a
 * failure. */
static int copy_safely(const char *input, const char *output) {
  static char block[kBlock];
  const int in = open(input, O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  ssize_t size = 0, count;
  while ((count = read(in, block + size, (size_t)(kBlock - size))) > 0) {
    size += count;
    if (size == kBlock || count < kBlock - (size - count)) break;
  }
  if (count < 0 || close(in) != 0) return -1;
  if (size == kBlock) return -1; /* larger inputs are not this loop's */
  const int out =
      open(kTemporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return -1;
  if (write(out, block, (size_t)size) != size || close(out) != 0) return -1;
  return rename(kTemporary, output);
}

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    const char *name = strrchr(argv[i], '/');
    name = name ? name + 1 : argv[i];
    char output[4096];
    const size_t stem = strcspn(name, ".");
    if (stem + 5 > sizeof output) return 1;
    memcpy(output, name, stem);
    strcpy(output + stem, ".prn");
    if (copy_safely(argv[i], output) != 0) {
      perror(argv[i]);
      unlink(kTemporary);
      return 1;
    }
  }
  return 0;
}
