# The template of the catalogue, as xgettext finds the texts (keyword text) in the sources and
# the command table gives its help lines:
#   cmake -DQUELLEN="a.cpp|b.cpp" -DBEFEHLSTEXTE=befehlstexte -DARBEIT=dir -DAUS=zarn.pot -P katalog.cmake
# With -DPRUEFE="de.po;...", AUS is not written but compared: each catalogue must translate
# every text, and AUS (po/zarn.pot) must hold every text.
foreach(werkzeug xgettext msgcat msgcmp)
  find_program(${werkzeug}_programm ${werkzeug} REQUIRED)
endforeach()
string(REPLACE "|" ";" QUELLEN "${QUELLEN}")
string(REPLACE "|" ";" PRUEFE "${PRUEFE}")
file(MAKE_DIRECTORY ${ARBEIT})
execute_process(COMMAND ${xgettext_programm} --keyword= --keyword=text --from-code=UTF-8 --language=C++
    --add-comments=TRANSLATORS: --sort-by-file --no-location --package-name=zarn --msgid-bugs-address=zarn@example.org
    --output=${ARBEIT}/quellen.pot ${QUELLEN}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${BEFEHLSTEXTE} pot OUTPUT_FILE ${ARBEIT}/befehle.pot COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${msgcat_programm} --use-first --no-location --output-file=${ARBEIT}/neu.pot
    ${ARBEIT}/quellen.pot ${ARBEIT}/befehle.pot
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT PRUEFE)
  # The date changes with every run: kept out, so that the file changes only with its texts.
  file(READ ${ARBEIT}/neu.pot text)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" text "${text}")
  file(WRITE ${AUS} "${text}")
  return()
endif()
set(fehler FALSE)
foreach(po IN LISTS PRUEFE AUS)
  set(optionen)
  if(po STREQUAL AUS)
    set(optionen --use-untranslated)
  endif()
  execute_process(COMMAND ${msgcmp_programm} ${optionen} ${po} ${ARBEIT}/neu.pot RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "${po} lacks texts of the sources (above); update it: cmake --build build --target zarn_pot, then msgmerge --update ${po} po/zarn.pot")
    set(fehler TRUE)
  endif()
endforeach()
