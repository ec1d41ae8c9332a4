#!/bin/sh
# Mends the -dbgsym package that CPack (3.25) makes, as Debian's own are made:
#   - its md5sums name the files by their paths in CPack's staging tree: by their own instead;
#   - the debugging files are data (0644), their debug sections compressed;
#   - /usr/share/doc/PACKAGE-dbgsym is a link to the program package's documentation (its
#     copyright file and changelog), which it depends on in its own version.
#
#   fix_dbgsym.sh PACKAGE-dbgsym_VERSION_ARCH.ddeb
set -eu
ddeb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -R "$ddeb" "$work/root"
root=$work/root
package=$(sed -n 's/^Package: //p' "$root/DEBIAN/control")
main=${package%-dbgsym}
find "$root/usr/lib/debug" -type f -name '*.debug' | while read -r f; do
  objcopy --compress-debug-sections "$f"
  chmod 0644 "$f"
done
mkdir -p "$root/usr/share/doc"
ln -sfn "$main" "$root/usr/share/doc/$package"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"
size=$(du -k -s --apparent-size "$root/usr" | cut -f1)
sed -i "s/^Installed-Size: .*/Installed-Size: $size/" "$root/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz -b "$root" "$work/new.ddeb" >/dev/null
mv "$work/new.ddeb" "$ddeb"
