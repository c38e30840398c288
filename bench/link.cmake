# The transfer of a full table to the emulator over a paced pseudo-terminal line.
if(NOT TARGET korvo_testsupport)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/bench/testsupport)
endif()
add_executable(korvo_bench_link ${CMAKE_CURRENT_LIST_DIR}/link_transfer.cpp)
target_link_libraries(korvo_bench_link PRIVATE korvo_testsupport korvo_link)
