#!/usr/bin/env bash
# Builds the Windows deliverables with the presets windows-x86 and windows-x64
# and lays them out for users, one folder per processor, packed as a zip:
#
#   dist/pi-windows/x64/  pi_buffer  pi_stream  pi_stream_quiet  pi_text (16-bit text)  pi_text_quiet
#   dist/pi-windows/x86/  pi_buffer_quiet  pi_stream  pi_text (8-bit text)  pi_text_quiet (16-bit text)
#   dist/pi-windows.zip
#
# Only the deliverables are built (no tests); the build folders are the presets'.
# The copies are stripped of their symbol tables.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A deliverables=(
    [x64]="buffer/pi_buffer stream/pi_stream stream/pi_stream_quiet text/pi_text text/pi_text_quiet"
    [x86]="buffer/pi_buffer_quiet stream/pi_stream text/pi_text text/pi_text_quiet"
)
# Text width of the text programs: a 16-bit build starts from wmain and takes
# its arguments from the run-time's __wgetmainargs.
declare -A text_width=(
    [x64/pi_text]=16 [x64/pi_text_quiet]=16
    [x86/pi_text]=8 [x86/pi_text_quiet]=16
)

out=dist/pi-windows
rm -rf "$out" "$out.zip"
for cpu in x86 x64; do
    preset=windows-$cpu
    strip=$([ $cpu = x86 ] && echo i686 || echo x86_64)-w64-mingw32-strip
    build=build/$preset
    targets=()
    for path in ${deliverables[$cpu]}; do
        targets+=("$(basename "$path")")
    done
    # auto: the text widths above, the defaults of text/CMakeLists.txt
    cmake --preset "$preset" -DPI_TEXT_WIDTH=auto >/dev/null
    cmake --build --preset "$preset" --target "${targets[@]}"

    mkdir -p "$out/$cpu"
    for path in ${deliverables[$cpu]}; do
        name=$(basename "$path")
        exe=$build/$path.exe
        width=${text_width[$cpu/$name]:-}
        if [ -n "$width" ]; then
            found=8
            if x86_64-w64-mingw32-objdump -p "$exe" | grep __wgetmainargs >/dev/null; then
                found=16
            fi
            if [ "$found" != "$width" ]; then
                echo "dist: $exe has $found-bit text, not $width-bit" >&2
                exit 1
            fi
        fi
        cp "$exe" "$out/$cpu/"
        "$strip" "$out/$cpu/$name.exe"  # symbol tables are no use to users: half the size
    done
done

(cd dist && cmake -E tar cf pi-windows.zip --format=zip pi-windows)
echo "dist: $out.zip"
(cd dist && find pi-windows -type f | sort)
