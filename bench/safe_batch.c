/* The least that a converter which never leaves a half-written output must
 * do for each file of a batch, in system calls: open the input, read it,
 * close it, create a temporary output that no other file has (an exclusive
 * create), write it, close it, and rename it over the output's name. The
 * bytes are copied as they are, to a file named as cotconv names its
 * output, in the current directory.
 *
 *   safe_batch [-r] FILE...
 *
 * Each input is read in one read when it fits the 1 MiB buffer: a read
 * shorter than asked is taken for the end, as it is for a regular file.
 *
 * With -r, the loop also makes the calls that a converter which reports its
 * work as cotconv does cannot leave out: it asks the input's status (is it
 * a folder? its size) and whether the output's name is taken, before
 * anything is written, and writes a progress line on standard output and
 * the report of the file's first line, its title, on standard error, each
 * out as soon as it is made. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBlock = 1 << 20 };

static const char kTemporary[] = ".safe-batch.tmp";

static int reporting = 0; /* -r */

/* Writes `text` whole on the descriptor `fd`; 0, or -1 on a failure. */
static int put_text(int fd, const char *text, size_t size) {
  return write(fd, text, size) == (ssize_t)size ? 0 : -1;
}

/* The calls of -r before the output is created: the input's status and
 * the question about the output's name, whose answer is not used. */
static int ask_before(int in, const char *output) {
  struct stat status;
  if (fstat(in, &status) != 0 || S_ISDIR(status.st_mode)) return -1;
  if (stat(output, &status) != 0 && errno != ENOENT) return -1;
  return 0;
}

/* The reports of -r once the input is read. */
static int report(const char *input) {
  char line[4200];
  const int size =
      snprintf(line, sizeof line, "Traitement fichier '%s'\n", input);
  static const char kTitle[] =
      "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n";
  if (size < 0 || (size_t)size >= sizeof line) return -1;
  if (put_text(STDOUT_FILENO, line, (size_t)size) != 0) return -1;
  return put_text(STDERR_FILENO, kTitle, sizeof kTitle - 1);
}

/* Copies `input` to `output` through the temporary file; 0, or -1 on a
 * failure. */
static int copy_safely(const char *input, const char *output) {
  static char block[kBlock];
  const int in = open(input, O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  if (reporting && ask_before(in, output) != 0) return -1;
  ssize_t size = 0, count;
  while ((count = read(in, block + size, (size_t)(kBlock - size))) > 0) {
    size += count;
    if (size == kBlock || count < kBlock - (size - count)) break;
  }
  if (count < 0 || close(in) != 0) return -1;
  if (size == kBlock) return -1; /* larger inputs are not this loop's */
  if (reporting && report(input) != 0) return -1;
  const int out =
      open(kTemporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return -1;
  if (write(out, block, (size_t)size) != size || close(out) != 0) return -1;
  return rename(kTemporary, output);
}

int main(int argc, char **argv) {
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "-r") == 0) {
    reporting = 1;
    first = 2;
  }
  for (int i = first; i < argc; ++i) {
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
