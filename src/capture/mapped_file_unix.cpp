// File mapping on Unix systems: open, fstat, mmap. The descriptor is closed once mapped.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>  // std::strerror
#include <limits>

#include "capture/mapped_file.h"

namespace qarnolog {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool MappedFile::open(const std::string& utf8Path, std::string& error) {
  unmap();
  // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
  const Descriptor file{::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "not a regular file";
    return false;
  }
  if (status.st_size == 0) return true;
  if (static_cast<std::uintmax_t>(status.st_size) > std::numeric_limits<std::size_t>::max()) {
    error = "file too large to map";
    return false;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
  if (data == MAP_FAILED) {
    error = std::strerror(errno);
    return false;
  }
  m_data = static_cast<const std::uint8_t*>(data);
  m_size = size;
  return true;
}

void MappedFile::unmap() {
  if (m_data != nullptr) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
  m_data = nullptr;
  m_size = 0;
}

}  // namespace qarnolog
