// The library's file on Unix: dladdr of a function inside it.
#include <dlfcn.h>  // dladdr

#include <QFile>

#include "host/library_path.h"

namespace qarnolog {

QString LibraryFilePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryFilePath), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return QFile::decodeName(info.dli_fname);
}

}  // namespace qarnolog
