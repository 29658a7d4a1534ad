#include "shell/program.h"

void KvadrelloMain() {}
