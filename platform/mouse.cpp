#include "platform/mouse.h"

// There is no DOS mouse driver on Linux; the program never uses a mouse.
bool MouseDriverInstalled() { return false; }

void ResetMouseDriver() {}

void DetectMouse() {
  if (MouseDriverInstalled()) ResetMouseDriver();
}
