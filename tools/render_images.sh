#!/usr/bin/env bash
# Renders the window's artwork, resources/images/src/**/*.svg, into the PNGs the
# program reads from resources/images (each at its own size and as NAME@2x.png
# at twice that). The PNGs are committed, so building never runs this; run it
# after editing a source and commit both. Needs rsvg-convert (Debian package
# librsvg2-bin), which reads the style sheets that colour the glyphs.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
src=$top/resources/images/src
out=$top/resources/images

command -v rsvg-convert >/dev/null || { echo "render_images: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }

# render NAME SOURCE STYLE TURN SCALES
#   SOURCE  a file of src/ without ".svg"
#   STYLE   a style sheet of src/styles/ that colours the glyph, or "-" for artwork with its own colours
#   TURN    degrees, clockwise, applied to the source's group that reads
#           id="turn" transform="rotate(0 ..." (cursors drawn once for several directions)
#   SCALES  "1 2" for NAME.png and NAME@2x.png, "1" for NAME.png alone
render() {
    local name=$1 source=$src/$2.svg style=$3 turn=$4 scales=$5 scale file
    local args=()
    [[ $style != - ]] && args+=(--stylesheet "$src/styles/$style.css")
    for scale in $scales; do
        file=$out/$name.png
        [[ $scale != 1 ]] && file=$out/$name@${scale}x.png
        if [[ $turn == 0 ]]; then
            rsvg-convert "${args[@]}" --zoom "$scale" "$source" -o "$file"
        else
            grep -q 'id="turn" transform="rotate(0 ' "$source" || { echo "render_images: $source has no turn group" >&2; exit 1; }
            sed "s/id=\"turn\" transform=\"rotate(0 /id=\"turn\" transform=\"rotate($turn /" "$source" |
                rsvg-convert "${args[@]}" --zoom "$scale" -o "$file"
        fi
    done
}

rm -f "$out"/*.png

# Tool buttons: "off_" is the button at rest, "on_" the chosen tool (a blue
# tile, the same on light and dark backgrounds), "_dark" the rest form for a
# dark background.
for tool in pointer_button txt_button rectangl_button elipse_button line_button barcode_button rotate_button \
            zoom_in zoom_out; do
    render "off_$tool"      "glyphs/$tool" light 0 "1 2"
    render "off_${tool}_dark" "glyphs/$tool" dark 0 "1 2"
    render "on_$tool"       "glyphs/$tool" on    0 "1 2"
done

# Toolbar items. Save and Print name their dark forms "_white".
render save_doc        glyphs/save_doc  light 0 "1 2"
render save_doc_white  glyphs/save_doc  dark  0 "1 2"
render print_doc       glyphs/print_doc light 0 "1 2"
render print_doc_white glyphs/print_doc dark  0 "1 2"
for item in inspector barinfo; do
    render "$item"      "glyphs/$item" light 0 "1 2"
    render "${item}_dark" "glyphs/$item" dark 0 "1 2"
done
render zoomin       glyphs/zoom_in  light 0 "1 2"
render zoomin_dark  glyphs/zoom_in  dark  0 "1 2"
render zoomout      glyphs/zoom_out light 0 "1 2"
render zoomout_dark glyphs/zoom_out dark  0 "1 2"

# Record navigator: "_off" at rest, "_on" held down.
for button in btn_step_up btn_step_dn btn_top btn_bottom; do
    render "${button}_off"      "glyphs/$button" light        0 "1 2"
    render "${button}_off_dark" "glyphs/$button" dark         0 "1 2"
    render "${button}_on"       "glyphs/$button" pressed      0 "1 2"
    render "${button}_on_dark"  "glyphs/$button" pressed-dark 0 "1 2"
done

# Text alignment.
for align in tleft tcenter tright tjust; do
    render "$align"      "glyphs/$align" light 0 "1 2"
    render "${align}_dark" "glyphs/$align" dark 0 "1 2"
done

# Inspector arrangement: alignment and same-size buttons.
for arrange in align_left align_hcenter align_right align_top align_vcenter align_bottom same_width same_height; do
    render "$arrange"      "glyphs/$arrange" light 0 "1 2"
    render "${arrange}_dark" "glyphs/$arrange" dark 0 "1 2"
done

# Ruler edge markers (one colour; the rulers paint them white on a dark background).
for marker in EdgeMarkerLeft EdgeMarkerRight EdgeMarkerTop EdgeMarkerBottom; do
    render "$marker" "markers/$marker" - 0 "1 2"
done

# Cursors. The rotation cursor n stands for a pointer in the direction
# (n - 1) * 45 degrees clockwise from straight above the turning centre;
# 1 and 9 both stand for straight above.
for n in 1 2 3 4 5 6 7 8; do
    render "rotateCursor$n" cursors/rotate_arc - $(((n - 1) * 45)) "1 2"
done
render rotateCursor9  cursors/rotate_arc - 0 "1 2"
render rotateCursor   cursors/rotateCursor - 0 "1 2"
render resizeCursorH  cursors/resize - 0   "1 2"
render resizeCursorV  cursors/resize - 90  "1 2"
render resizeCursor1  cursors/resize - 45  "1 2"
render resizeCursor2  cursors/resize - 135 "1 2"
for cursor in lock16 bar finger; do
    render "$cursor" "cursors/$cursor" - 0 "1 2"
done

# Side-panel section headers.
for section in geometry line_fill image text arrange barcode symbol numbering; do
    render "section_$section" "sections/section_$section" - 0 "1 2"
done

# About box and the application icon.
render about     about/about     - 0 "1 2"
render stripwise about/stripwise - 0 "1"

# Desktop icons for the hicolor theme, installed under share/icons: the
# program's (named after it) and its document type's (named after the MIME type
# application/x-stripwise-document), at the theme's usual sizes. The scalable
# forms are the two sources themselves.
icons=$top/resources/icons/hicolor
rm -rf "$icons"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/apps" "$icons/${size}x${size}/mimetypes"
    rsvg-convert -w "$size" -h "$size" "$src/about/stripwise.svg" -o "$icons/${size}x${size}/apps/stripwise.png"
    rsvg-convert -w "$size" -h "$size" "$src/desktop/document.svg" \
        -o "$icons/${size}x${size}/mimetypes/application-x-stripwise-document.png"
done

echo "render_images: $(ls "$out"/*.png | wc -l) images in $out"
