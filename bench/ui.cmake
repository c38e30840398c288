# Start-up of the window program against a plain Qt main window showing the same table:
# ui_startup [runs]
find_package(Qt6 REQUIRED COMPONENTS Widgets)

# The floor takes from the store and the resources only the table's type, the list's columns,
# the command texts and the menu and tool bar data; not our reader, row texts or window layer.
add_executable(ui_bench_bare ${CMAKE_CURRENT_LIST_DIR}/ui_bare.cpp)
target_link_libraries(ui_bench_bare PRIVATE korvo_store korvo_res Qt6::Widgets)

# The program built as korvozant is, ending once its window is painted.
add_executable(ui_bench_program ${CMAKE_CURRENT_LIST_DIR}/ui_program.cpp)
target_link_libraries(ui_bench_program PRIVATE korvo_ui korvo_bridge Qt6::Widgets)

add_executable(ui_startup ${CMAKE_CURRENT_LIST_DIR}/ui_startup.cpp)
target_link_libraries(ui_startup PRIVATE korvo_store)
target_compile_definitions(ui_startup PRIVATE
  PROGRAM_PATH="$<TARGET_FILE:ui_bench_program>"
  BARE_PATH="$<TARGET_FILE:ui_bench_bare>")
add_dependencies(ui_startup ui_bench_program ui_bench_bare)

# Opening a macro of the full table against an empty macro dialog: ui_makrodialog [runs]
add_executable(ui_makrodialog ${CMAKE_CURRENT_LIST_DIR}/ui_makrodialog.cpp)
target_link_libraries(ui_makrodialog PRIVATE korvo_ui Qt6::Widgets)
