#!/usr/bin/env python3
"""The functions of the page's wasm that can be on the stack while the program sleeps.

Usage: asyncify_only.py PROGRAM.wat OUT.txt SOURCE...

Asyncify has to instrument every function that can be below a sleep, so that the stack
can be unwound there and rebuilt after it. Left to itself it takes any call through a
function pointer for one that can sleep, which instruments most of the program (libc++,
printf, libsodium) and makes the wasm a sixth bigger. This finds the real set from the
program itself (PROGRAM.wat: wasm-dis of a link with --profiling-funcs): it starts from
the imports that sleep (emscripten's own and the EM_ASYNC_JS functions of the SOURCEs)
and takes every function that calls one of the set, directly or through a call_indirect
whose signature is that of a table function in the set, until nothing is added. A call
through a pointer can only reach a table function of its own signature (the wasm traps
on any other), so nothing that can sleep is left out. OUT.txt gets one name a line, for
-sASYNCIFY_ONLY=@OUT.txt; indirect calls inside the listed functions stay instrumented.
"""
import os
import re
import sys

# emscripten's imports that sleep (DEFAULT_ASYNCIFY_IMPORTS of its emcc.py), by their
# names in the name section.
EMSCRIPTEN_SLEEPERS = {
    "emscripten_sleep", "emscripten_wget", "emscripten_wget_data", "emscripten_idb_load",
    "emscripten_idb_store", "emscripten_idb_delete", "emscripten_idb_exists",
    "emscripten_idb_load_blob", "emscripten_idb_store_blob", "SDL_Delay",
    "emscripten_scan_registers", "emscripten_lazy_load_code", "emscripten_fiber_swap",
    "fd_sync", "__wasi_fd_sync", "_emval_await", "_dlopen_js",
}

NAME = r"\$([^\s()]+)"


def signature(text):
    """The (params, results) of a func or type header."""
    params = tuple(t for group in re.findall(r"\(param((?: \$[^\s()]+)? [^()]*)\)", text)
                   for t in group.split() if not t.startswith("$"))
    results = tuple(t for group in re.findall(r"\(result ([^()]*)\)", text) for t in group.split())
    return params, results


def unescape(name):
    """The name as written in the program: wasm-dis escapes characters as \\XX."""
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def main():
    wat_path, out_path, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    roots = set(EMSCRIPTEN_SLEEPERS)
    for source in sources:
        with open(source, encoding="utf-8") as f:
            roots.update(re.findall(r"EM_ASYNC_JS\(\s*[^,]+,\s*(\w+)", f.read()))

    types, imports, table = {}, set(), []
    sig_of, direct, indirect = {}, {}, {}
    current = None
    with open(wat_path, encoding="utf-8") as f:
        for line in f:
            stripped = line.strip()
            if line.startswith(" (type "):
                m = re.match(r"\(type " + NAME + r" \(func(.*)\)\)$", stripped)
                if m:
                    types[m.group(1)] = signature(m.group(2))
            elif line.startswith(" (import "):
                m = re.search(r"\(func " + NAME + r"(.*)\)\)$", stripped)
                if m:
                    imports.add(m.group(1))
                    sig_of[m.group(1)] = signature(m.group(2))
            elif line.startswith(" (elem "):
                table.extend(re.findall(NAME, stripped.split(")", 1)[1]))
            elif line.startswith(" (func "):
                m = re.match(r"\(func " + NAME + r"(.*)$", stripped)
                current = m.group(1)
                header = re.sub(r"\(local .*", "", m.group(2))
                named = re.match(r" \(type " + NAME + r"\)", header)
                sig_of[current] = types[named.group(1)] if named else signature(header)
                direct[current], indirect[current] = set(), set()
            elif current and "(call " in stripped:
                direct[current].update(re.findall(r"\(call " + NAME, stripped))
            if current and "(call_indirect" in stripped:
                m = re.search(r"\(type " + NAME + r"\)", stripped)
                if not m:
                    sys.exit("asyncify_only: a call_indirect without its type: " + stripped)
                indirect[current].add(types[m.group(1)])
    if not direct:
        sys.exit("asyncify_only: no functions in " + wat_path)
    # With C++ exceptions caught, calls go through JavaScript's invoke_* and back into the
    # table, which this does not follow.
    invokes = sorted(i for i in imports if i.startswith("invoke_"))
    if invokes:
        sys.exit("asyncify_only: calls through %s are not followed" % ", ".join(invokes))
    asleep = {r for r in roots if r in imports or r in direct}
    if not asleep & imports:
        sys.exit("asyncify_only: none of the sleeping imports is in the program")

    while True:
        reachable = {sig_of[t] for t in table if t in asleep}
        added = {f for f in direct if f not in asleep and
                 (direct[f] & asleep or indirect[f] & reachable)}
        if not added:
            break
        asleep |= added
    functions = sorted(unescape(f) for f in asleep if f in direct)
    with open(out_path + ".tmp", "w", encoding="utf-8") as f:
        f.write("".join(name + "\n" for name in functions))
    os.replace(out_path + ".tmp", out_path)
    print("asyncify_only: %d of %d functions can be below a sleep" % (len(functions), len(direct)))


if __name__ == "__main__":
    main()
