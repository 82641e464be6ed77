#!/usr/bin/env bash
# The files that make Kelvara a desktop game: the desktop entry and the
# AppStream metainfo pass their validators, the manual pages render without
# a warning and name every switch of kelvara --help and every command of
# kvrtool --help, and the Debian package built by cpack holds the installed
# layout with dependencies worked out from its shared libraries.
# Usage: install_files.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) when a
# validator, man or dpkg-shlibdeps is missing (tools/setup/deps.sh test
# installs them).
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools desktop-file-validate appstreamcli man cpack dpkg-deb dpkg-shlibdeps
e2e_init install_files "$@"
e2e_need_built "$kelvara" "$kvrtool"
desktop="$source_dir/data/desktop"
manuals="$source_dir/data/man"

# Each check prints nothing when the file is right (warnings included).
out=$(desktop-file-validate "$desktop/org.kelvara.Kelvara.desktop" 2>&1) && [[ -z "$out" ]] ||
  e2e_flag "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --strict --no-color "$desktop/org.kelvara.Kelvara.metainfo.xml" 2>&1) ||
  e2e_flag "appstreamcli validate: $out"
for page in kelvara.6 kvrtool.1; do
  out=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$manuals/$page" 2>&1 >/dev/null)
  [[ -z "$out" ]] || e2e_flag "man --warnings $page: $out"
done

# The version the programs report is the one the pages and the metainfo give.
version=$("$kelvara" --version)
for page in kelvara.6 kvrtool.1; do
  grep -qE "^\.TH [A-Z]+ [0-9] [0-9-]+ \"$version\"" "$manuals/$page" || e2e_flag "$page is not of $version"
done
grep -qF "<release version=\"${version#Kelvara }\"" "$desktop/org.kelvara.Kelvara.metainfo.xml" ||
  e2e_flag "the metainfo has no release $version"

# The manual pages, with roff's escaped hyphens plain.
kelvara_page=$(sed 's/\\-/-/g' "$manuals/kelvara.6")
kvrtool_page=$(sed 's/\\-/-/g' "$manuals/kvrtool.1")
switches=$("$kelvara" --help | grep -oE '(^|[ ,])(/[A-Za-z0-9]+(:[a-z0-9]*)?|--[a-z]+)' | tr -d ' ,' | sort -u)
[[ $(wc -l <<<"$switches") -ge 30 ]] || e2e_flag "kelvara --help lists only: $switches"
for switch in $switches; do
  grep -qF -- "$switch" <<<"$kelvara_page" || e2e_flag "kelvara.6 does not name $switch"
done
commands=$("$kvrtool" --help 2>&1 | sed -n 's/^  kvrtool \([a-z-]*\).*/\1/p' | sort -u)
[[ $(wc -l <<<"$commands") -ge 20 ]] || e2e_flag "kvrtool --help lists only: $commands"
for command in $commands; do
  grep -qE "^\.BI? \"?$command( |\"|$)" <<<"$kvrtool_page" || e2e_flag "kvrtool.1 does not describe '$command'"
done

# The package: the layout under /usr and the libraries' packages.
(cd "$build_dir" && cpack -G DEB -B "$work/package") >"$work/cpack.out" 2>&1 ||
  { cat "$work/cpack.out"; e2e_fail "cpack -G DEB failed"; }
deb=$(ls "$work"/package/kelvara_*.deb 2>/dev/null | head -n1)
[[ -n "$deb" ]] || e2e_fail "cpack made no kelvara .deb"
listing=$(dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//')
for file in ./usr/bin/kelvara ./usr/bin/kvrtool ./usr/lib/kelvara/kelvara-movies.so \
            ./usr/lib/kelvara/Vis/Trails/trails.svp "./usr/share/kelvara/Songs/Kelvara Demo/First Steps/" \
            "./usr/share/kelvara/Songs/Kelvara Pack/" ./usr/share/kelvara/Skins/Default/ \
            ./usr/share/kelvara/Sounds/Default/ ./usr/share/kelvara/Courses/ ./usr/share/kelvara/Movies/Random/ \
            ./usr/share/kelvara/bonus-1.crs ./usr/share/kelvara/bonus-2.crs ./usr/share/kelvara/CREDITS \
            ./usr/share/applications/org.kelvara.Kelvara.desktop \
            ./usr/share/metainfo/org.kelvara.Kelvara.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/org.kelvara.Kelvara.png \
            ./usr/share/icons/hicolor/128x128/apps/org.kelvara.Kelvara.png \
            ./usr/share/icons/hicolor/256x256/apps/org.kelvara.Kelvara.png \
            ./usr/share/icons/hicolor/scalable/apps/org.kelvara.Kelvara.svg \
            ./usr/share/man/man6/kelvara.6 ./usr/share/man/man1/kvrtool.1; do
  grep -qxF -- "$file" <<<"$listing" || e2e_flag "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl1.2-compat-shim libfreeimage3 libsndfile1 libvorbisfile3 libavcodec libavformat libswscale libstdc++6; do
  grep -qF "$library" <<<"$depends" || e2e_flag "the package does not depend on $library: $depends"
done
e2e_finish "desktop entry, metainfo, manual pages and the package ($(du -h "$deb" | cut -f1)), ${SECONDS}s"
