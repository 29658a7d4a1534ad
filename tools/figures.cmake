# kvadrello-figures: the figure tool beside the game (check, list, export, import, solve).
add_library(kv_figures_solver STATIC ${CMAKE_CURRENT_SOURCE_DIR}/figures/solver.cpp)
target_link_libraries(kv_figures_solver PUBLIC kv_puzzle)
