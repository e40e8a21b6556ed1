/* The least that any converter of these files must do: read each input in
 * 1 MiB blocks, find every line end, and write the bytes back out, to a file
 * named as cotconv names its output, in the current directory. The count of
 * line ends is printed at the end: a count nobody reads would let the
 * compiler drop the search, and the floor would be a plain copy.
 *
 *   floor FILE...
 */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 1 << 20 };

/* The line ends of `input`, written to `output`; -1 on a failure. */
static long copy_lines(const char *input, const char *output) {
  static char block[kBlock];
  const int in = open(input, O_RDONLY);
  const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0) return -1;
  long lines = 0;
  ssize_t count;
  while ((count = read(in, block, kBlock)) > 0) {
    for (const char *at = block, *end = block + count;
         (at = memchr(at, '\n', (size_t)(end - at))) != NULL; ++at)
      ++lines;
    if (write(out, block, (size_t)count) != count) return -1;
  }
  if (count < 0 || close(in) != 0 || close(out) != 0) return -1;
  return lines;
}

int main(int argc, char **argv) {
  long lines = 0;
  for (int i = 1; i < argc; ++i) {
    const char *name = strrchr(argv[i], '/');
    name = name ? name + 1 : argv[i];
    char output[4096];
    const size_t stem = strcspn(name, ".");
    if (stem + 5 > sizeof output) return 1;
    memcpy(output, name, stem);
    strcpy(output + stem, ".prn");
    const long count = copy_lines(argv[i], output);
    if (count < 0) {
      perror(argv[i]);
      return 1;
    }
    lines += count;
  }
  printf("%ld lines\n", lines);
  return 0;
}
