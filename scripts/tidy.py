#!/usr/bin/env python3
"""clang-tidy on the program's own sources, against a build folder's compile commands.

A file whose source and project headers, compile command, checks and clang-tidy version were
all clean before is not checked again: its key (a hash of all of these, with the tree's own
path taken out so that every clone shares it) is kept in the cache folder. ZRV_TIDY_ALL=1 checks
every file regardless, as CI does.
A Windows build folder (mingw-w64) is checked too, for the files only it compiles: clang-tidy
reads them as the mingw-w64 target, with that compiler's C++ library and Windows headers.
Usage: scripts/tidy.py BUILD_FOLDER"""
import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent
build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else root / "build").resolve()
own = re.compile(r"^" + re.escape(str(root)) + r"/(core|ports|config|macro|skin|device|app|adapters|sim|programs)/")
cache = pathlib.Path(os.environ.get("XDG_CACHE_HOME", pathlib.Path.home() / ".cache")) / "zrv-vantix-tidy"
check_all = os.environ.get("ZRV_TIDY_ALL") == "1"


def windows_arguments(entries):
    """For a mingw-w64 build: clang's target and the cross compiler's C++ and Windows headers
    (not its own intrinsics, which only GCC reads). None for any other build."""
    compiler = shlex.split(entries[0]["command"])[0] if entries else ""
    if "mingw32" not in compiler:
        return None
    out = subprocess.run([compiler, "-xc++", "-E", "-v", "-"], input="", capture_output=True, text=True).stderr
    listed = out.split("#include <...> search starts here:")[1].split("End of search list.")[0].split()
    folders = [f for f in listed if not re.search(r"/include(-fixed)?$", f) or "mingw32/include" in f]
    return ["--extra-arg=--target=x86_64-w64-mingw32", "--extra-arg=-nostdinc++"] + [f"--extra-arg=-isystem{f}" for f in folders]


def object_deps():
    """Each object's dependencies, as absolute paths, from ninja's log."""
    out = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], capture_output=True, text=True, check=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line[0].isspace():
            current = line.split(":", 1)[0]
            deps[current] = []
        elif line.strip() and current:
            deps[current].append(os.path.normpath(build / line.strip()))
    return deps


def key_of(entry, deps, tool):
    h = hashlib.sha256()
    h.update(tool.encode())
    h.update((root / ".clang-tidy").read_bytes())
    h.update(entry["command"].replace(str(root), ".").encode())
    args = shlex.split(entry["command"])
    obj = args[args.index("-o") + 1] if "-o" in args else ""
    files = deps.get(obj) or [entry["file"]]
    for f in sorted(set(files)):
        if f.startswith(str(root) + "/"):
            h.update(f[len(str(root)):].encode())
            h.update(pathlib.Path(f).read_bytes())
    return h.hexdigest()


extra = []


def tidy(entry):
    r = subprocess.run(["clang-tidy", "-p", str(build), "--quiet", *extra, entry["file"]], capture_output=True, text=True)
    return entry, r.returncode, r.stdout + r.stderr


def main():
    entries = [e for e in json.loads((build / "compile_commands.json").read_text()) if own.match(e["file"])]
    windows = windows_arguments(entries)
    if windows is not None:
        extra.extend(windows)
        entries = [e for e in entries if re.search(r"/(adapters|programs)/win32/", e["file"])]
    tool = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True).stdout + " ".join(extra)
    deps = object_deps()
    usable = True
    try:
        cache.mkdir(parents=True, exist_ok=True)
    except OSError:
        usable = False  # no writable home: every file is checked
    todo = []
    for e in entries:
        e["key"] = key_of(e, deps, tool)
        if check_all or not usable or not (cache / e["key"]).exists():
            todo.append(e)
    failed = []
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        for entry, code, output in pool.map(tidy, todo):
            if code == 0:
                if usable:
                    (cache / entry["key"]).touch()
            else:
                failed.append(entry["file"])
                print("\n".join(l for l in output.splitlines() if "error:" in l or "warning:" in l), file=sys.stderr)
    print(f"clang-tidy: {len(todo)} of {len(entries)} files checked ({len(entries) - len(todo)} unchanged since a clean check)"
          + (f", {len(failed)} failed" if failed else ""))
    return 1 if failed else 0


sys.exit(main())
