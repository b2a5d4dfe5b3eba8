// A file written from its start, for capture files: created (or emptied) on open, appended to
// by write, handed to the operating system by flush. Each platform has its own small file.
#pragma once

#include <string>

#include "wire/bytes.h"

namespace qarnolog {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file at a UTF-8 path, or empties an existing one; false with the system's
  // reason in `error`.
  bool open(const std::string& utf8Path, std::string& error);
  // Writes all of `bytes` to the operating system (not the disk: a killed process keeps what was
  // written); false with the reason when the file could not take them.
  bool write(ByteView bytes, std::string& error);
  void close();
  [[nodiscard]] bool isOpen() const { return m_handle != kNoHandle; }

 private:
  static constexpr long long kNoHandle = -1;
  long long m_handle = kNoHandle;  // a descriptor, or a Windows handle
};

}  // namespace qarnolog
