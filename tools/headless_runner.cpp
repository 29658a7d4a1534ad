#include "shell/program.h"

int main() {
  KvadrelloMain();
  return 0;
}
