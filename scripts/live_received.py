# Prints what a renderer stand-in received, scene by scene: its verdict and, for every object,
# the transform of the node that holds it. Argument: the folder the stand-in keeps its files in.
import glob
import os
import re
import sys

folder = sys.argv[1]
results = glob.glob(os.path.join(folder, "scene-*-*.result"))
key = lambda path: tuple(int(n) for n in re.findall(r"scene-(\d+)-(\d+)\.result$", path)[0])
if not results:
    print("the renderer received nothing")
    sys.exit(1)
for number, result in enumerate(sorted(results, key=key), 1):
    with open(result, encoding="utf-8", errors="replace") as f:
        verdict = f.read().strip()
    print(f"renderer received scene {number}: {verdict}")
    with open(result[: -len(".result")] + ".nyv", "rb") as f:
        lines = f.read().decode("utf-8", errors="replace").split("\n")
    # A node is a group; its object block comes first, its transform after it.
    group = None
    objects = {}
    for line in lines:
        m = re.match(r'^group "(.*)" \{$', line)
        if m:
            group = m.group(1)
            continue
        m = re.match(r'^object "(.*)" \{$', line)
        if m and group is not None:
            objects.setdefault(group, "")
            continue
        if line.startswith("transform ") and group in objects and not objects[group]:
            values = line.split()[1:]
            objects[group] = "at " + " ".join(values[12:15]) if len(values) == 16 else line
    for name, where in objects.items():
        print(f"  object {name} {where}".rstrip())
