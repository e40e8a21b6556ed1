/* The least that any converter of these files must do: read each input in
 * large blocks, find every line end, and write the bytes back out, to a file
 * named as cotconv names its output, in the current directory.
 *
 *   floor FILE...
 */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 65536 };

static int copy_lines(const char *input, const char *output) {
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
  return lines > 0 ? 0 : 1;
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
    if (copy_lines(argv[i], output) < 0) {
      perror(argv[i]);
      return 1;
    }
  }
  return 0;
}
