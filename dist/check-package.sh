#!/bin/sh
# Makes the Debian package of a build with CPack and checks it:
#
#   dist/check-package.sh BUILD_DIR [YES|NO]
#
# lintian must find no error and no warning but those about the maintainer's address, which stays out
# until the project has one: malformed-contact for the Maintainer field and bogus-mail-host for the empty
# address of the changelog's signature. The program in the package must also be built hardened
# (position-independent, read-only relocations bound at start, checked buffer functions), which lintian
# does not fully judge on its own. NO as the second argument says the build is no package build (a
# debug or sanitizer build); the check is then skipped, as it is where lintian is not installed.
#
# Exits 0 when the package passes, 1 when it fails, 77 when skipped, 2 on wrong use.
# Needs lintian, and for CPack dpkg-dev (dpkg-shlibdeps) and file; binutils for readelf.
set -u

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [YES|NO]" >&2; exit 2; }
build=$1
cpack=${CPACK:-cpack}

if [ "${2:-YES}" = NO ]; then
    echo "SKIPPED: the package is made from a Release or RelWithDebInfo build without sanitizers, not this one"
    exit 77
fi
if ! command -v lintian >/dev/null 2>&1; then
    echo "SKIPPED: lintian is not installed (apt-get install lintian, or scripts/install-deps.sh test)"
    exit 77
fi
for tool in dpkg-shlibdeps:dpkg-dev file:file readelf:binutils dpkg-deb:dpkg; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
        echo "FAIL: ${tool%%:*} is missing (apt-get install ${tool#*:})"
        exit 1
    fi
done

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    echo "FAIL: cpack could not make the package"
    exit 1
fi
set -- "$tmp"/out/*.deb
[ -f "$1" ] || { cat "$tmp/cpack.log"; echo "FAIL: cpack made no .deb"; exit 1; }
deb=$1
echo "package: ${deb##*/}"

failed=0
lintian --info --no-tag-display-limit "$deb" >"$tmp/lintian.txt" 2>&1
sed 's/^/    /' "$tmp/lintian.txt"
if grep -E '^[EW]: ' "$tmp/lintian.txt" |
    grep -v -E '^E: [^ ]+: (malformed-contact Maintainer |bogus-mail-host-in-debian-changelog [^<]*<> )' >"$tmp/bad.txt"; then
    echo "FAIL: lintian found errors or warnings beyond the maintainer's missing address:"
    sed 's/^/    /' "$tmp/bad.txt"
    failed=1
else
    echo "ok   lintian: no error and no warning but the maintainer's missing address"
fi

dpkg-deb -x "$deb" "$tmp/root" || exit 1
check() {
    if eval "$2"; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        failed=1
    fi
}
# The program and the editor it becomes.
for program in "$tmp/root/usr/bin/corvane" "$tmp/root/usr/libexec/corvane/corvane-editor" \
    "$tmp/root/usr/libexec/corvane/corvane-frame-host"; do
    name=${program#"$tmp/root"}
    check "$name is in the package" "[ -x '$program' ]"
    check "$name is a position-independent executable" \
        "readelf -hW '$program' | grep -Eq 'Type: +DYN'"
    check "its relocations are read-only after start (RELRO)" \
        "readelf -lW '$program' | grep -q GNU_RELRO"
    check "its symbols are bound at start (BIND_NOW)" \
        "readelf -dW '$program' | grep -Eq 'BIND_NOW|FLAGS_1.*NOW'"
    check "it calls checked buffer functions (_FORTIFY_SOURCE)" \
        "readelf --dyn-syms -W '$program' | grep -Eq '__[a-z0-9_]+_chk'"
done
check "it suggests the emulators that Play looks for, and the game frame's core" \
    "[ \"\$(dpkg-deb -f '$deb' Suggests)\" = 'fceux, nestopia, mednafen, libretro-nestopia' ]"
check "the frame host links no libretro core" \
    "! readelf -dW '$tmp/root/usr/libexec/corvane/corvane-frame-host' | grep -q libretro"
for f in usr/share/man/man1/corvane.1.gz usr/share/doc/corvane/copyright usr/share/doc/corvane/changelog.Debian.gz; do
    check "the package holds /$f" "[ -f '$tmp/root/$f' ]"
done
exit $failed
