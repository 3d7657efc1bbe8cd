"""What the checks of the built files (check_elf.py, tests/macho/check_macho.py)
share: a tally of checks that prints each failure, and the search of a
disassembly for fused multiply-adds."""
import re

# aarch64's fused multiply-adds: scalar (fmadd, fmsub, fnmadd, fnmsub) and by lanes.
FUSED = re.compile(r"\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s")


class Tally:
    def __init__(self):
        self.passed = 0
        self.failures = []

    def check(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failures.append(what)
            print("FAILED:", what)

    def summary(self):
        return f"{self.passed} passed, {len(self.failures)} failed"


def fused_multiply_adds(disassembly):
    """Function -> count of fused multiply-adds in objdump's disassembly."""
    function, found = None, {}
    for line in disassembly.splitlines():
        m = re.match(r"[0-9a-f]+ <(.+)>:$", line)
        if m:
            function = m.group(1)
        elif FUSED.search(line):
            found[function] = found.get(function, 0) + 1
    return found
