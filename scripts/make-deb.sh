#!/usr/bin/env bash
# Packages what a native build tree installs under /usr as OUT_DIR/stampora_VERSION_ARCH.deb,
# with dpkg-deb and no network: the program (stripped), its man page, the shells'
# completions, the documents and a machine-readable copyright file. Prints the path.
# Usage: make-deb.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$(mkdir -p "${2:-$root/dist}" && cd "${2:-$root/dist}" && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export LC_ALL=C
umask 022

version=$(sed -n 's/^#define STAMPORA_VERSION "\(.*\)"$/\1/p' "$build/generated/StamporaVersion.h")
arch=$(dpkg --print-architecture)
stage="$build/deb-stage"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip >/dev/null
doc="$stage/usr/share/doc/stampora"

# Debian's zsh reads packages' completions from vendor-completions.
mv "$stage/usr/share/zsh/site-functions" "$stage/usr/share/zsh/vendor-completions"
gzip -9n "$stage/usr/share/man/man1/stampora.1"
cp "$root/packaging/debian/copyright" "$doc/copyright"
rm "$doc/LICENSE"  # the copyright file holds it
date=$(date -u -R -d "@$SOURCE_DATE_EPOCH")
printf 'stampora (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
  "$version" "$version" "Brenvik <dev@stampora.example.org>" "$date" | gzip -9n >"$doc/changelog.gz"

# The libraries the program links, as dpkg-shlibdeps finds them (it wants a control file).
shlibs="$build/deb-shlibs"
rm -rf "$shlibs" && mkdir -p "$shlibs/debian"
printf 'Source: stampora\n\nPackage: stampora\nArchitecture: any\n' >"$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O -e"$stage/usr/bin/stampora" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: stampora
Version: $version
Architecture: $arch
Maintainer: Brenvik <dev@stampora.example.org>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Homepage: https://stampora.example.org/
Description: rewrite the time stamps stored inside ZIP archives, in place
 stampora lists the entries of ZIP archives and ZIP-based files (jar, war, apk,
 whl, docx, odt, epub and the like) and rewrites the DOS date and time of all
 of them, or of the chosen ones, in their local and central headers, with the
 extended time fields. Nothing else in the file changes and it keeps its
 length. It sets an archive's stamps to SOURCE_DATE_EPOCH for reproducible
 builds, and checks that nothing is left to change.
CONTROL
(cd "$stage" && find usr -type f | sort | xargs md5sum >DEBIAN/md5sums)
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/usr/bin/stampora"

deb="$out/stampora_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
