#!/usr/bin/env bash
# Checks that the folders are the layers: nothing below src/app includes a header of
# src/app, the standard-library cores (with the core/ folders of player, panels, map and
# online) include no Qt header and no header outside the cores, and the cores' test
# programs load no Qt library.
# Usage: check_layers.sh SOURCE_DIR [CORE_TEST_PROGRAM ...]
set -u
src=$1/src
shift
status=0

above_app=$(grep -rln --include='*.h' --include='*.cpp' '#include "app/' "$src" |
            grep -v -e "^$src/app/" -e "^$src/cli/")
if [ -n "$above_app" ]; then
  echo "files below src/app include a header of src/app:"
  echo "$above_app" | sed 's/^/  /'
  status=1
fi

# The cores and the platform layer's POSIX part; their qt/ folders are the Qt adapters (the
# export's encoder/ folder is its part on FFmpeg and Qt). The widget folders keep their
# standard-library part in a core/ folder of their own.
cores="appcore recordings container road platform export player/core panels/core map/core online/core"
for dir in $cores; do
  qt=$(grep -rln --include='*.h' --include='*.cpp' -E '#include <Q|#include "platform/qt/' \
         "$src/$dir" | grep -v -e "^$src/$dir/qt/" -e "^$src/$dir/encoder/")
  if [ -n "$qt" ]; then
    echo "src/$dir (standard library only) includes Qt:"
    echo "$qt" | sed 's/^/  /'
    status=1
  fi
done

# The cores include only cores (and the standard library): no header of a widget folder
# outside its core/ folder, of a qt/ adapter or of the export's encoder.
core_header='#include "(appcore/|recordings/|(container|road|platform)/(?!qt/)|export/(?!encoder/)|(player|panels|map|online)/core/)'
for dir in $cores; do
  files=$(find "$src/$dir" \( -name '*.h' -o -name '*.cpp' \) |
          grep -v -e "^$src/$dir/qt/" -e "^$src/$dir/encoder/")
  [ -z "$files" ] && continue
  outside=$(grep -Hn '^#include "' $files | grep -vP "^[^:]+:[0-9]+:$core_header")
  if [ -n "$outside" ]; then
    echo "src/$dir (a core) includes a header outside the cores:"
    echo "$outside" | sed "s|^$src/|  |"
    status=1
  fi
done

# The export's core uses neither FFmpeg nor a widget folder.
core=$(grep -rln --include='*.h' --include='*.cpp' -E '#include <lib(av|sw)|#include "(skin|panels/info_panel_painter|player/(ffmpeg|band|picture))' \
         "$src/export" | grep -v "^$src/export/encoder/")
if [ -n "$core" ]; then
  echo "src/export (standard library only) includes FFmpeg or widgets:"
  echo "$core" | sed 's/^/  /'
  status=1
fi

for program in "$@"; do
  libs=$(ldd "$program" | grep -i 'libQt')
  if [ -n "$libs" ]; then
    echo "$(basename "$program") loads Qt:"
    echo "$libs" | sed 's/^/  /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "layers hold"
exit $status
