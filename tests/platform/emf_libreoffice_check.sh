#!/bin/sh
# Hands the metafile writer's check picture to LibreOffice and converts it to
# PNG, to see that a reader outside the program draws our metafiles: lines, a
# filled polygon, an ellipse, an arc, region and path fills and Japanese text.
# The exported layer and the clipboard picture are checked in LibreOffice and
# Inkscape by the test run (ExportedInReaders); this sample of every record
# kind is looked at by hand after building:
#   tests/platform/emf_libreoffice_check.sh [build folder] [output folder]
# and look at the PNG it names.
set -eu

here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build/dev"}
out=${2:-"$build/emf_check"}

if ! command -v soffice >/dev/null 2>&1; then
  echo "emf_libreoffice_check: soffice not found (apt-get install -y libreoffice-draw-nogui); skipped."
  exit 0
fi
tests="$build/tests/test_platform"
if [ ! -x "$tests" ]; then
  echo "emf_libreoffice_check: $tests not built." >&2
  exit 1
fi

mkdir -p "$out"
rm -f "$out/sample.emf" "$out/sample.png"
HGN_EMF_SAMPLE="$out/sample.emf" QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QT_SCALE_FACTOR=1 \
  "$tests" --gtest_filter='EmfSample.*' >/dev/null
# A profile of its own, so that a running LibreOffice is left alone.
soffice -env:UserInstallation="file://$out/profile" --headless --convert-to png --outdir "$out" \
  "$out/sample.emf" >/dev/null 2>&1 || true

if [ ! -s "$out/sample.png" ]; then
  echo "emf_libreoffice_check: LibreOffice made no picture of $out/sample.emf" >&2
  exit 1
fi
echo "emf_libreoffice_check: $out/sample.png (from $out/sample.emf)"
