# SPDX-License-Identifier: MIT
# cmake -DINPUT=<file> -DOUTPUT=<source> -DSYMBOL=<name> -P EmbedFile.cmake
# Writes a C++ source holding the file's bytes as a constant array, so a picture kept as a
# file in the repository is built into the library without a resource compiler.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "// Generated from ${SYMBOL}'s bitmap file; edit the file, not this source.\n"
  "#include <cstdint>\n"
  "extern const uint8_t ${SYMBOL}[];\n"
  "extern const uint32_t ${SYMBOL}Size;\n"
  "const uint8_t ${SYMBOL}[] = {\n    ${bytes}\n};\n"
  "const uint32_t ${SYMBOL}Size = ${size};\n")
