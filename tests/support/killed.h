// A piece of work run in a child process that an injected file fault may end at any call,
// as a power cut or a kill would: the parent then looks at what the files hold.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"

// The child's exit status: KilledByFault when the fault ended it, 0 when the work ran to
// its end, -1 when the child could not be made or did not exit.
template <class Work>
int RunKilledAt(FileCall call, int nth, FileFault fault, Work&& work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ResetFileFaults();
    InjectFileFault(call, nth, fault);
    work();
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  ResetFileFaults();
  return WEXITSTATUS(status);
}
