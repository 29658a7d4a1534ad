# kvadrello-figures: the figure tool beside the game (check, list, export, import, solve,
# add-classics). It works on the game's files through the figure catalogue and uses the
# headless back end for the platform calls it needs, so it never opens a window.
add_library(kv_figures_tool STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/figures/commands.cpp      # the command table, help, entry
  ${CMAKE_CURRENT_SOURCE_DIR}/figures/common.cpp        # what the commands share
  ${CMAKE_CURRENT_SOURCE_DIR}/figures/check.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/figures/listexport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/figures/import.cpp        # import and add-classics
  ${CMAKE_CURRENT_SOURCE_DIR}/figures/solvecommand.cpp
)
target_link_libraries(kv_figures_tool PUBLIC kv_figures kv_figures_count kv_db kv_puzzle kv_ui)

# Built into the game's folder, so that without a DIR both choose the same database folder.
add_executable(kvadrello-figures ${CMAKE_CURRENT_SOURCE_DIR}/figures/main.cpp)
target_link_libraries(kvadrello-figures PRIVATE kv_figures_tool kv_datafolder kv_backend_headless)
set_target_properties(kvadrello-figures PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                   ${CMAKE_BINARY_DIR}/shell)
