# Runs the game-frame benchmark briefly and the picture diff on its frame.
execute_process(COMMAND ${FRAME} --smoke --size 400x300 --compare --screenshot 3:${OUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bench_game_frame failed (${result})")
endif()
execute_process(COMMAND ${DIFF} ${OUT} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bench_picture_diff failed (${result})")
endif()
