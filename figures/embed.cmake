# Writes the text file IN as a C++ string constant NAME into OUT.
file(READ "${IN}" content)
file(WRITE "${OUT}" "// Made from ${IN} by figures/embed.cmake; do not edit.\n#include <string_view>\nextern const std::string_view ${NAME};\nconst std::string_view ${NAME} = R\"KVTEXT(${content})KVTEXT\";\n")
