"""A zip archive whose bytes depend on the files alone:

    release_zip.py <stage dir> <folder> <epoch> <zip>

writes <zip> with <folder>/ of <stage dir> and every file below it, entries
sorted by name, each dated <epoch> (seconds since 1970, UTC; the time of the
commit), marked as made on Unix with mode 644, or 755 for a file that can be
run, and deflated at level 9. Nothing of the machine, the user, the time of
the build or the order of the folder's listing goes in."""
import os
import sys
import time
import zipfile


def entry(name, epoch, mode):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(epoch, 315532800))[:6])  # zip's dates start in 1980
    info.create_system = 3
    info.external_attr = mode << 16
    return info


def main(stage, folder, epoch, path):
    epoch = int(epoch)
    names = []
    for base, dirs, files in os.walk(os.path.join(stage, folder)):
        relative = os.path.relpath(base, stage)
        names.append(relative + "/")
        names += [os.path.join(relative, f) for f in files]
    names.sort()
    partial = path + ".part"
    with zipfile.ZipFile(partial, "w") as z:
        for name in names:
            if name.endswith("/"):
                z.writestr(entry(name, epoch, 0o40755), b"")
                continue
            full = os.path.join(stage, name)
            with open(full, "rb") as f:
                data = f.read()
            mode = 0o100755 if os.access(full, os.X_OK) else 0o100644
            z.writestr(entry(name, epoch, mode), data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(partial, path)


if __name__ == "__main__":
    main(*sys.argv[1:5])
