#!/usr/bin/env bash
# Builds the Debian package of the build tree with CPack into a temporary folder, lists it with
# dpkg-deb, checks its control data and contents, and runs lintian on it: no error allowed.
# Skips (status 77) when the Debian packaging tools are missing.
#
#   package.sh <build-dir> <version>
set -euo pipefail

build=$1 version=$2
missing=()
for tool in dpkg-deb dpkg-shlibdeps lintian cpack; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "SKIP: the package test needs ${missing[*]} (Debian packages dpkg-dev, lintian;" \
    "scripts/install-deps.sh installs them)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
deb=$work/qarnolog_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; ls "$work" >&2; exit 1; }

# Control data: the dependencies dpkg-shlibdeps found, the shlibs file, the ldconfig trigger.
dpkg-deb -I "$deb" >"$work/info"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 libglib2.0-0; do
  [[ "$depends" == *"$needed "* ]] || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is $(dpkg-deb -f "$deb" Version)"
grep -q " shlibs " "$work/info" || fail "no shlibs control file"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./triggers 2>/dev/null |
  grep -qx "activate-noawait ldconfig" || fail "no ldconfig trigger"

# Contents, owned by root, with the files a Debian package must carry.
dpkg-deb -c "$deb" | tee "$work/contents"
awk '$2 != "root/root" { bad = 1 } END { exit bad }' "$work/contents" ||
  fail "files not owned by root/root"
for path in "usr/lib/.*libQarnoLog\.so\.$version$" "usr/lib/.*libQarnoLog\.so\.${version%%.*} -> " \
  "usr/include/qarnolog/qarnolog\.h$" "usr/lib/.*pkgconfig/qarnolog\.pc$" \
  "usr/lib/.*cmake/QarnoLog/QarnoLogConfigVersion\.cmake$" "usr/bin/qarnolog-view$" \
  "usr/share/man/man1/qarnolog-dissect\.1\.gz$" "usr/share/doc/qarnolog/copyright$" \
  "usr/share/doc/qarnolog/changelog\.gz$"; do
  grep -q "\./$path" "$work/contents" || fail "the package lacks $path"
done
# The changelog's newest entry is this version.
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/qarnolog/changelog.gz | zcat)
[[ "${changelog%%$'\n'*}" == "qarnolog ($version) "* ]] ||
  fail "changelog.gz does not start with $version"

echo "lintian:"
if ! lintian --fail-on error "$deb"; then
  fail "lintian reports an error"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") is fine"
