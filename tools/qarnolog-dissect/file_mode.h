// The file mode of qarnolog-dissect: every packet of a capture file, with its frame number,
// connection, direction, time and host texts before its field tree.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "filter_option.h"

namespace qarnolog {

struct FileModeOptions {
  std::uint16_t extType = 0;  // the extension type every section starts with
  bool json = false;
  dissect::RowFilter* filter = nullptr;  // -Y: only the packets that pass are printed
  std::vector<std::uint16_t> ports;      // --port: TCP ports whose connections are QARNO
};

// Decodes the capture file at `path` to `out`. Returns 0, or 2 after naming on `err` what was
// wrong with the file and at which byte offset (every whole packet before it is printed).
int DissectFile(const std::string& path, const FileModeOptions& options, std::ostream& out,
                std::ostream& err);

}  // namespace qarnolog
