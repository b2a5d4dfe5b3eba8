// Output files on Unix systems: open, write (resumed after interruptions and short writes).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>  // std::strerror

#include "capture/output_file.h"

namespace qarnolog {

// Creates the file or truncates an existing one to zero length. The 0644 mode is further narrowed
// by the process umask, and O_CLOEXEC keeps the descriptor out of child processes.
bool OutputFile::open(const std::string& utf8Path, std::string& error) {
  close();
  const int fd = ::open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  m_handle = fd;
  return true;
}

bool OutputFile::write(ByteView bytes, std::string& error) {
  if (!isOpen()) {
    error = "the file is not open";
    return false;
  }
  std::size_t done = 0;
  // write may take fewer bytes than asked, so this loops until all are written. An interrupted
  // call is retried, and a return of 0 counts as failure so the loop cannot spin forever.
  while (done < bytes.size()) {
    const ssize_t n = ::write(int(m_handle), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing could be written";
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

void OutputFile::close() {
  if (!isOpen()) return;
  ::close(int(m_handle));
  m_handle = kNoHandle;
}

}  // namespace qarnolog
