#!/usr/bin/env python3
"""tools/web/asyncify_only.py on a small program: the functions below a sleep, through
direct calls and through calls by pointer of the sleeping functions' signature, two hops
deep, and none else. Usage: asyncify_only_test.py REPO WORK_DIR"""
import os
import subprocess
import sys

# As wasm-dis prints a program linked with --profiling-funcs.
PROGRAM = r"""(module
 (type $none_=>_none (func))
 (type $i32_=>_none (func (param i32)))
 (type $i32_i32_=>_i32 (func (param i32 i32) (result i32)))
 (type $f64_=>_none (func (param f64)))
 (import "a" "a" (func $WebSleep (param f64 i32)))
 (import "a" "b" (func $WebPutImage (param i32)))
 (import "a" "c" (func $__wasi_fd_sync (param i32) (result i32)))
 (table $0 6 6 funcref)
 (elem (i32.const 1) $\28anonymous\20namespace\29::Handler\28int\29 $Quiet\28int\29 $Compare $Later\28double\29 $Syncing)
 (func $Wait (param $0 i32)
  (call $WebSleep
   (f64.const 20)
   (local.get $0)
  )
 )
 (func $\28anonymous\20namespace\29::Handler\28int\29 (param $0 i32)
  (local $1 i32)
  (call $Wait
   (local.get $0)
  )
 )
 (func $Quiet\28int\29 (param $0 i32)
  (call $WebPutImage
   (local.get $0)
  )
 )
 (func $Compare (param $0 i32) (param $1 i32) (result i32)
  (i32.sub (local.get $0) (local.get $1))
 )
 (func $Syncing (type $i32_i32_=>_i32) (param $0 i32) (param $1 i32) (result i32)
  (call $__wasi_fd_sync (local.get $0))
 )
 (func $Dispatch (param $0 i32)
  (call_indirect (type $i32_=>_none)
   (local.get $0)
   (local.get $0)
  )
 )
 (func $Sort (param $0 i32) (result i32)
  (call_indirect $0 (type $i32_i32_=>_i32)
   (local.get $0)
   (local.get $0)
   (local.get $0)
  )
 )
 (func $Later\28double\29 (param $0 f64)
  (call $Dispatch (i32.const 1))
 )
 (func $DispatchLater (param $0 i32)
  (call_indirect (type $f64_=>_none)
   (f64.const 1)
   (local.get $0)
  )
 )
 (func $NeverSleeps (param $0 i32)
  (call $Quiet\28int\29 (local.get $0))
  (drop (call $Compare (local.get $0) (local.get $0)))
 )
 (func $main (result i32)
  (call $DispatchLater (i32.const 4))
  (call $NeverSleeps (i32.const 0))
  (i32.const 0)
 )
)
"""

SOURCE = """EM_ASYNC_JS(void, WebSleep, (double ms, int wakeOnKey), {
  await new Promise(function(resolve) { setTimeout(resolve, ms); });
});
"""

# Sort calls by pointer a function of the signature of Syncing, which syncs a file.
EXPECTED = ["(anonymous namespace)::Handler(int)", "Dispatch", "DispatchLater", "Later(double)",
            "Sort", "Syncing", "Wait", "main"]


def main():
    repo, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    tool = os.path.join(repo, "tools", "web", "asyncify_only.py")
    wat, source, out = (os.path.join(work, n) for n in ("program.wat", "backend.cpp", "only.txt"))
    with open(wat, "w", encoding="utf-8") as f:
        f.write(PROGRAM)
    with open(source, "w", encoding="utf-8") as f:
        f.write(SOURCE)
    subprocess.run([sys.executable, tool, wat, out, source], check=True)
    with open(out, encoding="utf-8") as f:
        got = f.read().splitlines()
    if got != EXPECTED:
        print("FAIL: below a sleep %r, not %r" % (got, EXPECTED))
        return 1
    # Without the source that declares the sleeping import only fd_sync sleeps.
    subprocess.run([sys.executable, tool, wat, out], check=True)
    with open(out, encoding="utf-8") as f:
        got = f.read().splitlines()
    if got != ["Sort", "Syncing"]:
        print("FAIL: with fd_sync alone below a sleep %r" % got)
        return 1
    # A program it cannot read, or one that calls through JavaScript's invoke_* (which
    # it does not follow), is an error, not a list.
    for what, text in (("a program without functions", "(module\n)\n"),
                       ("a program calling through invoke_vi", PROGRAM.replace(
                           '(import "a" "b" (func $WebPutImage',
                           '(import "a" "b" (func $invoke_vi'))):
        with open(wat, "w", encoding="utf-8") as f:
            f.write(text)
        if subprocess.run([sys.executable, tool, wat, out, source],
                          stderr=subprocess.DEVNULL).returncode == 0:
            print("FAIL: %s gave a list" % what)
            return 1
    print("ok: the functions below a sleep, by direct calls and by pointer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
