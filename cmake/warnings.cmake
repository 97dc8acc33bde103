add_library(project_warnings INTERFACE)
# Records are written with designated initialisers that leave the host-owned
# words out on purpose, so missing initialisers are not warned about.
target_compile_options(project_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Werror -Wno-missing-field-initializers)
