#!/bin/sh
# Exports the reference layer (sites, roads, markers, compasses, a picture)
# as a metafile of the A3 sheet and has LibreOffice convert it to PNG, to see
# that a reader outside the program draws our exported layers. Not part of the
# test run (LibreOffice is large and not installed by the project's scripts);
# run it by hand after building:
#   tests/render/emf_layer_libreoffice_check.sh [build folder] [output folder]
# and look at the PNG it names.
set -eu

here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build/dev"}
out=${2:-"$build/emf_layer_check"}

if ! command -v soffice >/dev/null 2>&1; then
  echo "emf_layer_libreoffice_check: soffice not found (apt-get install -y libreoffice-draw); skipped."
  exit 0
fi
tests="$build/tests/test_render"
if [ ! -x "$tests" ]; then
  echo "emf_layer_libreoffice_check: $tests not built." >&2
  exit 1
fi

mkdir -p "$out"
rm -f "$out/layer.emf" "$out/layer.png"
HGN_EMF_LAYER="$out/layer.emf" HGN_DATA_DIR="$build/bin" HGN_SOURCE_DIR="$here" \
  QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QT_SCALE_FACTOR=1 \
  "$tests" --gtest_filter='ObjectReference.ExportedLayerIsACompleteMetafile' >/dev/null
if [ ! -s "$out/layer.emf" ]; then
  echo "emf_layer_libreoffice_check: no metafile was exported" >&2
  exit 1
fi
# A profile of its own, so that a running LibreOffice is left alone.
soffice -env:UserInstallation="file://$out/profile" --headless --convert-to png --outdir "$out" \
  "$out/layer.emf" >/dev/null 2>&1 || true

if [ ! -s "$out/layer.png" ]; then
  echo "emf_layer_libreoffice_check: LibreOffice made no picture of $out/layer.emf" >&2
  exit 1
fi
echo "emf_layer_libreoffice_check: $out/layer.png (from $out/layer.emf)"
