# The text font of the browser build: DejaVu Sans Bold cut down to the
# characters the game can draw, outlines and kerning unchanged (the glyphs
# come out pixel for pixel as from the whole font), without hinting (the
# text renderer ignores it). The whole font is 0.7 MB of the download.
#
# What is drawn as text: button captions of the asset files, digits and
# the game's own hints, all in English. The service never sends text that
# is drawn: its popups show prepared images and the recommended app its
# icon. So Latin-1 is kept (any Western European caption), with the
# typographic quotes, dashes, the ellipsis, the bullet, the euro and trade
# mark signs, and U+FFFD, which the renderer draws for a malformed byte; a
# character outside the set draws as the font's missing-glyph box.
set(ROPEWICK_WEB_FONT_CHARS
  "U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201A,U+201C-201E,U+2022,U+2026,U+20AC,U+2122,U+FFFD")
find_program(ROPEWICK_PYFTSUBSET pyftsubset)
if(NOT ROPEWICK_PYFTSUBSET)
  message(FATAL_ERROR "the web build needs pyftsubset (Debian's fonttools; scripts/deps-web)")
endif()
set(ROPEWICK_WEB_FONT_SUBSET ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf)
add_custom_command(OUTPUT ${ROPEWICK_WEB_FONT_SUBSET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND ${ROPEWICK_PYFTSUBSET} ${ROPEWICK_WEB_FONT} --unicodes=${ROPEWICK_WEB_FONT_CHARS}
          --layout-features=kern --no-hinting --drop-tables+=FFTM --output-file=${ROPEWICK_WEB_FONT_SUBSET}
  DEPENDS ${ROPEWICK_WEB_FONT} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Subsetting the text font"
  VERBATIM)
