# Runs the game-frame and memory benchmarks briefly and the picture diff on
# the frame kept.
execute_process(COMMAND ${FRAME} --smoke --size 400x300 --compare --screenshot 3:${OUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bench_game_frame failed (${result})")
endif()
execute_process(COMMAND ${DIFF} ${OUT} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bench_picture_diff failed (${result})")
endif()
execute_process(COMMAND ${MEMORY} --size 400x300 --level 0 --passes 3 --loads 1
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bench_memory failed (${result})")
endif()
