# Shared by build-windows.sh and test-windows.sh (sourced): the two Windows targets, where their
# build trees lie, and where their Qt for MinGW comes from.
#
# A target is win32 (i686, the system's own) or win64 (x86_64). Its Qt is the unpacked folder
# that QARNOLOG_QT_MINGW_I686 / QARNOLOG_QT_MINGW_X86_64 names, else the archive in
# ../shared/toolchains/, unpacked once into build-<target>/qt.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchains=${QARNOLOG_TOOLCHAINS:-$root/../shared/toolchains}

arch_of() { [ "$1" = win32 ] && echo i686 || echo x86_64; }
triple_of() { echo "$(arch_of "$1")-w64-mingw32"; }

# Prints the Qt prefix of a target, unpacking the archive when needed; fails with one line when
# there is none.
qt_prefix() {
  local target=$1 arch var archive dest
  arch=$(arch_of "$target")
  var=QARNOLOG_QT_MINGW_$(echo "$arch" | tr a-z A-Z)
  if [ -n "${!var:-}" ]; then
    [ -f "${!var}/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "$var=${!var} holds no Qt 6" >&2; return 1; }
    echo "${!var}"
    return 0
  fi
  archive=$toolchains/qt6-mingw-6.4.2-$arch.tar.xz
  dest=$root/build-$target/qt
  if [ ! -f "$dest/.unpacked" ]; then
    [ -f "$archive" ] || { echo "no Qt for MinGW ($arch): neither $var nor $archive" >&2; return 1; }
    rm -rf "$dest" && mkdir -p "$dest"
    tar xJf "$archive" -C "$dest"
    touch "$dest/.unpacked"
  fi
  echo "$dest"
}

# True when a missing toolchain must fail the run (under CI) rather than skip it.
strict() { [ "${CI:-}" = true ]; }

# True when this kernel runs 32-bit x86 code (which wine needs for 32-bit programs): a tiny
# static 32-bit program must run.
kernel_runs_32bit() {
  local dir
  dir=$(mktemp -d)
  printf 'int main(void){return 0;}\n' >"$dir/m32.c"
  gcc -m32 -static -o "$dir/m32" "$dir/m32.c" 2>/dev/null && "$dir/m32" 2>/dev/null
  local rc=$?
  rm -rf "$dir"
  return $rc
}
