# Writes the translators' template of a module's texts from its string table:
#   cmake -DSOURCE=resources/ModuleResources.cpp -DMODULE=9 -DOUTPUT=kqrs3260.pot -P ...
# The table's entries read {<id>, u"<text>"}. Each becomes an entry with the context
# "<module>.<id>" and the built-in text as msgid; texts the module formats are flagged
# c-format, so msgfmt --check holds every translation to the same conversions.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE OR NOT MODULE OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DSOURCE=table.cpp -DMODULE=n -DOUTPUT=file.pot -P StringTableToPot.cmake")
endif()

file(READ "${SOURCE}" source)
string(REGEX MATCHALL "\\{[ \t]*[0-9]+[ \t]*,[ \t]*u\"([^\"\\\\]|\\\\.)*\"[ \t]*\\}" table "${source}")
if(NOT table)
  message(FATAL_ERROR "${SOURCE}: no string table entries")
endif()

set(pot [=[# Texts of the presets bar (module @MODULE@) for its language packs.
# Context: <module>.<id> of the text; msgid: the module's built-in text.
# Keep every conversion (%s) of a c-format text: a text whose conversions differ is not used.
msgid ""
msgstr ""
"Project-Id-Version: presetsbar\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
]=])
string(REPLACE "@MODULE@" "${MODULE}" pot "${pot}")
set(format_conversion "%[-+ #0]*[0-9*]*(\\.[0-9*]+)?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn]")
foreach(entry IN LISTS table)
  string(REGEX MATCH "\\{[ \t]*([0-9]+)[ \t]*,[ \t]*u\"(.*)\"[ \t]*\\}" _ "${entry}")
  set(id "${CMAKE_MATCH_1}")
  set(text "${CMAKE_MATCH_2}")
  string(APPEND pot "\n")
  string(REPLACE "%%" "" without_percent "${text}")
  if(without_percent MATCHES "${format_conversion}")
    string(APPEND pot "#, c-format\n")
  endif()
  string(APPEND pot "msgctxt \"${MODULE}.${id}\"\nmsgid \"${text}\"\nmsgstr \"\"\n")
endforeach()

file(WRITE "${OUTPUT}.tmp" "${pot}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
