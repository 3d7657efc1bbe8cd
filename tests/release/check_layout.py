"""What the release archive holds, read from the zip itself:

    check_layout.py <zip> <source root>

One folder, numerictoolbox/, with the fifteen commands' modules for each of the
four platforms (.mexa64, .mexw64, .mexmaci64, .mexmaca64), libvarigen for each
system (.so, .dll, one .dylib), nineteen .m files (a help file per command,
Contents.m, xtilecopy.m, the demo and the test), README.md and LICENSE (the
package's COPYING), and nothing else; the entries sorted by name, each dated
with the time of the commit the tree is at (or SOURCE_DATE_EPOCH)."""
import os
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "abi"))
from binary_checks import Tally  # noqa: E402

COMMANDS = ["aliascheck", "backsubst", "drawstate", "fwdsubst", "logfact", "opcharge", "pairstore", "refillsparse",
            "shapedraw", "successdraw", "tetragamma", "tilecopy", "trigamma", "urncounts", "valuetally"]
MODULE_KINDS = [".mexa64", ".mexw64", ".mexmaci64", ".mexmaca64"]
LIBRARIES = ["libvarigen.so", "libvarigen.dll", "libvarigen.dylib"]
M_FILES = [c + ".m" for c in COMMANDS] + ["Contents.m", "xtilecopy.m", "numerictoolbox_demo.m",
                                          "numerictoolbox_test.m"]

tally = Tally()
check = tally.check
path, root = sys.argv[1:3]
with zipfile.ZipFile(path) as z:
    entries = z.infolist()
    names = [e.filename for e in entries]
    check(names == sorted(names), f"the entries are not sorted: {names[:5]}...")
    check(names[:1] == ["numerictoolbox/"], f"the first entry is {names[:1]}, not the folder numerictoolbox/")
    files = {n[len("numerictoolbox/"):] for n in names if n.startswith("numerictoolbox/") and not n.endswith("/")}
    check(len(files) == len(names) - 1, f"entries outside numerictoolbox/ or folders in it: {names}")
    modules = {c + k for c in COMMANDS for k in MODULE_KINDS}
    check(len(modules & files) == 60, f"{len(modules & files)} of the 60 modules: missing {sorted(modules - files)}")
    check(set(LIBRARIES) <= files, f"libraries missing: {sorted(set(LIBRARIES) - files)}")
    m_files = {f for f in files if f.endswith(".m")}
    check(m_files == set(M_FILES), f"the .m files: missing {sorted(set(M_FILES) - m_files)}, "
                                   f"more {sorted(m_files - set(M_FILES))}")
    rest = files - modules - set(LIBRARIES) - m_files
    check(rest == {"README.md", "LICENSE"}, f"besides the modules, libraries and .m files: {sorted(rest)}")
    with open(os.path.join(root, "package", "COPYING"), "rb") as f:
        check("LICENSE" in files and z.read("numerictoolbox/LICENSE") == f.read(),
              "LICENSE is not the package's COPYING")
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
        ["git", "-C", root, "log", "-1", "--format=%ct"], capture_output=True, text=True, check=True).stdout)
    stamp = time.gmtime(epoch - epoch % 2)[:6]  # zip's times count in steps of two seconds
    dated = {e.filename for e in entries if e.date_time != stamp}
    check(not dated, f"entries not dated with the commit ({stamp}): {sorted(dated)[:5]}")
print(f"{len(names)} entries: {tally.summary()}")
sys.exit(1 if tally.failures else 0)
