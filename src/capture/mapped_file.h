// A read-only mapping of a whole file, so that a capture file is read in place and the packets'
// views point into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wire/bytes.h"

namespace qarnolog {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { unmap(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
    other.m_data = nullptr;
    other.m_size = 0;
  }
  MappedFile& operator=(MappedFile&& other) noexcept {
    if (this != &other) {
      unmap();
      m_data = other.m_data;
      m_size = other.m_size;
      other.m_data = nullptr;
      other.m_size = 0;
    }
    return *this;
  }

  // Maps the regular file at `utf8Path` (an empty file maps to no bytes), replacing what was
  // mapped before. False with a reason in `error` when the file cannot be opened or mapped, or
  // is not a regular file; the object is then empty.
  bool open(const std::string& utf8Path, std::string& error);

  // The file's bytes, valid until the next open, the destructor or a move.
  [[nodiscard]] ByteView bytes() const { return {m_data, m_size}; }

 private:
  void unmap();

  const std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
};

}  // namespace qarnolog
