# One turtle reference through igel-ppm: draw SCRIPT into OUT.ppm, its printed lines into
# OUT.txt, then compare both with REF. EMULATOR runs cross-built programs (empty natively).
separate_arguments(EMULATOR UNIX_COMMAND "${EMULATOR}")
# Twice: the second picture replaces the first, as a test run after an earlier one does.
file(REMOVE ${OUT}.ppm)
foreach(mal 1 2)
  execute_process(COMMAND ${EMULATOR} ${IGEL_PPM} ${SCRIPT} ${OUT}.ppm
    OUTPUT_FILE ${OUT}.txt RESULT_VARIABLE drawn)
  if(NOT drawn EQUAL 0)
    message(FATAL_ERROR "igel-ppm ${SCRIPT} (${mal}. time): ${drawn}")
  endif()
endforeach()
execute_process(COMMAND ${EMULATOR} ${VERGLEICH} ${REF} ${OUT}.ppm ${OUT}.txt RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} differs from ${REF}")
endif()
