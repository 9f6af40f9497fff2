# Turns text files of the source tree (the gallery's page code) into the executable's data:
# each file becomes `extern const char* const SYMBOL`, its bytes unchanged, so the page code
# is edited, linted and diffed as the files it is, and no C++ literal limits what it holds.
#
# skyrend_embed_text(<target> <SYMBOL> <file> [<SYMBOL> <file> ...]) adds, for each pair, a
# generated source to <target>, remade whenever the file changes.
function(skyrend_embed_text target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs symbol file)
    get_filename_component(file ${file} ABSOLUTE)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
    add_custom_command(OUTPUT ${generated}
      COMMAND ${CMAKE_COMMAND} -DSYMBOL=${symbol} -DINPUT=${file} -DOUTPUT=${generated}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
      DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
      COMMENT "Embedding ${file}" VERBATIM)
    target_sources(${target} PRIVATE ${generated})
  endwhile()
endfunction()

# Script mode: writes OUTPUT, a source defining SYMBOL as the bytes of INPUT.
if(CMAKE_SCRIPT_MODE_FILE AND SYMBOL)
  file(READ ${INPUT} hex HEX)
  # Sixteen bytes a line, each as 0xNN.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
  file(WRITE ${OUTPUT}
    "// Generated from ${INPUT}; edit that file.\n"
    "namespace {\nconst char Bytes[] = {\n${bytes}0};\n}\n"
    "extern const char* const ${SYMBOL};\n"
    "const char* const ${SYMBOL} = Bytes;\n")
endif()
