// The mouse driver. Linux has no DOS mouse driver, so there is never one to reset.
#pragma once

bool MouseDriverInstalled();
void ResetMouseDriver();
void DetectMouse();
