# Runs a test program built for Windows under Wine: cmake -DWINE=... -DPROGRAM=... -DPREFIX=...
# -DDRIVE=... -P run_under_wine.cmake. The Wine prefix is made on the first run. The drive T: of the
# prefix is the folder DRIVE, laid anew for each run: ziel/innen.txt and verweis.docx, a link to ziel.
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
# Wine wants a home folder; a bare CI environment may have none.
if(NOT DEFINED ENV{HOME})
  set(ENV{HOME} ${PREFIX})
endif()
# No display: Wine runs the console program without one.
unset(ENV{DISPLAY})
# The prefix first, with its own drives: a prefix whose drive folder already exists gets no C:.
if(NOT EXISTS ${PREFIX}/dosdevices/c:)
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT EXISTS ${PREFIX}/dosdevices/c:)
    message(FATAL_ERROR "no Wine prefix could be made in ${PREFIX}: ${result}")
  endif()
endif()
file(REMOVE_RECURSE ${DRIVE})
file(MAKE_DIRECTORY ${DRIVE}/ziel)
file(WRITE ${DRIVE}/ziel/innen.txt "")
file(CREATE_LINK ziel ${DRIVE}/verweis.docx SYMBOLIC)
file(REMOVE ${PREFIX}/dosdevices/t:)
file(CREATE_LINK ${DRIVE} ${PREFIX}/dosdevices/t: SYMBOLIC)
execute_process(COMMAND ${WINE} ${PROGRAM} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} under Wine: ${result}")
endif()
