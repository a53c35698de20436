# SPDX-License-Identifier: MIT
# Writes the translators' template of a module's texts from its string table:
#   cmake -DSOURCE=resources/ModuleResources.cpp -DMODULE=9 -DOUTPUT=kqrs3260.pot
#         [-DROOT=<source tree>] [-DVERSION=6.0.0] -P StringTableToPot.cmake
# The table's entries read {<id>, u"<text>"}, each on a line of its own under the comment
# lines that say where the text appears. Each becomes an entry with the context
# "<module>.<id>", the built-in text as msgid, the comment for translators (#.) and the
# place in the source (#:, relative to ROOT). Texts the module formats are flagged c-format,
# so msgfmt --check holds every translation to the same conversions.
#
# The header is the one gettext's tools expect of a template, so that msginit fills it for a
# new language. Its POT-Creation-Date changes only when the entries do.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE OR NOT MODULE OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DSOURCE=table.cpp -DMODULE=n -DOUTPUT=file.pot -P StringTableToPot.cmake")
endif()
if(NOT VERSION)
  set(VERSION 6.0.0)
endif()
if(ROOT)
  file(RELATIVE_PATH reference "${ROOT}" "${SOURCE}")
else()
  get_filename_component(reference "${SOURCE}" NAME)
endif()

file(READ "${SOURCE}" source)
# One list item per line; the texts hold no semicolons or brackets worth keeping as such.
string(REPLACE ";" "<semicolon>" source "${source}")
string(REPLACE "[" "<bracket>" source "${source}")
string(REPLACE "]" "</bracket>" source "${source}")
string(REPLACE "\n" ";" lines "${source}")

set(entries "")
set(comment "")
set(line_number 0)
set(format_conversion "%[-+ #0]*[0-9*]*(\\.[0-9*]+)?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn]")
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(REPLACE "<semicolon>" ";" line "${line}")
  string(REPLACE "<bracket>" "[" line "${line}")
  string(REPLACE "</bracket>" "]" line "${line}")
  if(line MATCHES "^[ \t]*//[ \t]?(.*)$")
    string(APPEND comment "#. ${CMAKE_MATCH_1}\n")
    continue()
  endif()
  if(line MATCHES "^[ \t]*\\{[ \t]*([0-9]+)[ \t]*,[ \t]*u\"((\\\\.|[^\"\\\\])*)\"[ \t]*\\}")
    set(id "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    if(NOT comment)
      message(FATAL_ERROR "${reference}:${line_number}: text ${id} has no comment saying where it appears")
    endif()
    string(APPEND entries "\n${comment}#: ${reference}:${line_number}\n")
    string(REPLACE "%%" "" without_percent "${text}")
    if(without_percent MATCHES "${format_conversion}")
      string(APPEND entries "#, c-format\n")
    endif()
    string(APPEND entries "msgctxt \"${MODULE}.${id}\"\nmsgid \"${text}\"\nmsgstr \"\"\n")
  endif()
  set(comment "")
endforeach()
if(NOT entries)
  message(FATAL_ERROR "${SOURCE}: no string table entries")
endif()

set(header [=[# Texts of the presets bar (module @MODULE@) for its language packs.
# Copyright (C) 2026 The Visual Presets bar developers
# This file is distributed under the same license as the presetsbar package (MIT).
# Context: <module>.<id> of the text; msgid: the module's built-in text.
# Keep every conversion (%s) of a c-format text: a text whose conversions differ is not used.
#
#, fuzzy
msgid ""
msgstr ""
"Project-Id-Version: presetsbar @VERSION@\n"
"Report-Msgid-Bugs-To: \n"
"POT-Creation-Date: @DATE@\n"
"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
"Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
"Language-Team: LANGUAGE <LL@li.org>\n"
"Language: \n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
]=])
string(REPLACE "@MODULE@" "${MODULE}" header "${header}")
string(REPLACE "@VERSION@" "${VERSION}" header "${header}")

# The date of the template there is, when nothing else of it changes.
set(date "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous MATCHES "\"POT-Creation-Date: ([^\\\\]*)\\\\n\"")
    set(previous_date "${CMAKE_MATCH_1}")
    string(REPLACE "@DATE@" "${previous_date}" candidate "${header}${entries}")
    if(candidate STREQUAL previous)
      set(date "${previous_date}")
    endif()
  endif()
endif()
if(NOT date)
  # SOURCE_DATE_EPOCH, when set, makes the date reproducible.
  string(TIMESTAMP date "%Y-%m-%d %H:%M+0000" UTC)
endif()
string(REPLACE "@DATE@" "${date}" pot "${header}${entries}")

file(WRITE "${OUTPUT}.tmp" "${pot}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
