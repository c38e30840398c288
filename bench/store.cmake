add_executable(bench_makrofile ${CMAKE_CURRENT_LIST_DIR}/store_makrofile.cpp)
target_link_libraries(bench_makrofile PRIVATE korvo_store)
