// The I/O floor of one job: reads the whole source as quillet does and writes
// exactly the bytes of quillet's save file for that job, taken from a copy of
// it made before timing, with nothing computed in between. Reads and writes
// go through page-aligned 1 MiB buffers at offsets that are multiples of
// 1 MiB.
//
// Usage: floor [--truncate | --rename | --new] SOURCE SAVED SAVE
//   SOURCE  the job's input, read to its end
//   SAVED   the bytes the save file must get (quillet's save file)
//   SAVE    the file to write
//   --truncate (default) empties an existing SAVE and writes it in place, as
//              quillet's save does
//   --rename   writes a new file beside SAVE and renames it over SAVE, as a
//              save that replaces the file atomically does
//   --new      writes SAVE where no file was (it fails if SAVE exists): the
//              plain floor, with no old file to empty or to unlink
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t BLOCK = 1 << 20;
constexpr size_t PAGE = 4096;

[[noreturn]] void Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::exit(1);
}

size_t ReadBlock(int fd, char* buffer, const std::string& path) {
  size_t got = 0;
  while (got < BLOCK) {
    const ssize_t n = ::read(fd, buffer + got, BLOCK - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot read", path);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot write", path);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool atomic = false;
  bool fresh = false;
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--rename") == 0) {
    atomic = true;
    ++arg;
  } else if (arg < argc && std::strcmp(argv[arg], "--new") == 0) {
    fresh = true;
    ++arg;
  } else if (arg < argc && std::strcmp(argv[arg], "--truncate") == 0) {
    ++arg;
  }
  if (argc - arg != 3) {
    std::fprintf(stderr, "usage: floor [--truncate | --rename | --new] SOURCE SAVED SAVE\n");
    return 2;
  }
  const std::string source = argv[arg], saved = argv[arg + 1], save = argv[arg + 2];

  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail("cannot open", source);
  const int bytes = ::open(saved.c_str(), O_RDONLY | O_CLOEXEC);
  if (bytes < 0) Fail("cannot open", saved);

  struct stat info;
  std::string target = save;
  const bool replaces = atomic && ::stat(save.c_str(), &info) == 0;
  int out;
  if (replaces) {
    target = save + ".floor-XXXXXX";
    out = ::mkstemp(target.data());
  } else if (fresh) {
    out = ::open(save.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } else {
    out = ::open(save.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  if (out < 0) Fail("cannot create", target);

  char* buffer = static_cast<char*>(std::aligned_alloc(PAGE, 2 * BLOCK));
  if (buffer == nullptr) Fail("out of memory", source);
  char* const input = buffer;
  char* const output = buffer + BLOCK;
  // The source and the saved bytes advance together, so the write of each
  // block follows the read of the same stretch of the source.
  bool sourceLeft = true, savedLeft = true;
  while (sourceLeft || savedLeft) {
    if (sourceLeft) sourceLeft = ReadBlock(in, input, source) == BLOCK;
    if (savedLeft) {
      const size_t got = ReadBlock(bytes, output, saved);
      WriteAll(out, output, got, target);
      savedLeft = got == BLOCK;
    }
  }
  if (::close(out) != 0) Fail("cannot close", target);
  if (replaces && ::rename(target.c_str(), save.c_str()) != 0) Fail("cannot rename over", save);
  std::free(buffer);
  ::close(bytes);
  ::close(in);
  return 0;
}
