# Prints the notices of the code of others that the Qt DLLs and plugins of the Windows package
# hold (Core, Gui, Widgets, the windows platform and the Windows style), from Qt's own records:
# the entries of its qt_attribution.json files, with the licence texts they name.
#   python3 qt-third-party-notices.py <Qt source> <Qt build folder> <installed Qt>
# Which entries: where Qt installs a bill of materials (SPDX, sbom/*.spdx, from Qt 6.8), the
# third-party packages it records those binaries as built from. Where it does not (Qt 6.4), what
# the build itself recorded: an entry counts when a file it names (its Files or Path), or where
# it names none a file in its folder, was compiled into those binaries or included by their code
# (ninja's inputs of the targets and its log of the headers each object included).
import json
import pathlib
import re
import subprocess
import sys

source, build, installed = (pathlib.Path(argument).resolve() for argument in sys.argv[1:4])
# The Windows style is windowsvista up to Qt 6.6, modernwindows from 6.7.
STYLES = ("QModernWindowsStylePlugin", "QWindowsVistaStylePlugin")
TARGETS = ["Core", "Gui", "Widgets", "QWindowsIntegrationPlugin"]


def attribution_entries():
    """Every entry of the source's qt_attribution.json files but the tests', with its folder."""
    for path in sorted(source.rglob("qt_attribution.json")):
        if "tests" in path.relative_to(source).parts:
            continue
        entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            yield path.parent, entry


def print_attribution(folder, entry):
    copyright = entry.get("Copyright", "")
    if isinstance(copyright, list):
        copyright = "\n".join(copyright)
    print("=" * 72)
    print(f"{entry['Name']} {entry.get('Version', '')}".rstrip())
    print(f"Used: {entry.get('QtUsage', '')}")
    print(f"Copyright: {copyright}")
    print(f"Licence: {entry.get('License', entry.get('LicenseId', ''))}\n")
    for name in entry.get("LicenseFiles", [entry.get("LicenseFile")]):
        if name:
            print((folder / name).read_text(encoding="utf-8", errors="replace").rstrip() + "\n")


def spdx_documents():
    """The packages and relationships of the installed SPDX tag:value documents."""
    packages, relationships = {}, []
    for document in sorted(installed.glob("sbom/*.spdx")):
        current = None
        lines = iter(document.read_text(encoding="utf-8").splitlines())
        for line in lines:
            tag, _, value = line.partition(": ")
            if value.startswith("<text>"):
                while "</text>" not in value:
                    value += "\n" + next(lines)
                value = value[len("<text>"):value.index("</text>")]
            if tag == "PackageName":
                current = {}
            if tag == "SPDXID" and current is not None and "SPDXID" not in current:
                packages[value] = current
            if tag == "Relationship":
                relationships.append(value.split())
            elif current is not None:
                current.setdefault(tag, []).append(value)
    return packages, relationships


def recorded_entry(fields):
    """The qt_attribution.json entry a package of the bill of materials was made from: the file
    and index that its comment names, or for a bundled library the entry of its folder (its
    package URL's subpath) of the same version and licence."""
    comment = " ".join(fields.get("PackageComment", []))
    match = re.search(r"extracted from:\s*(\S+)\s+Entry index:\s*(\d+)", comment)
    if match:
        path = source / re.sub(r"^.*?/qtbase/", "", match[1])
        index = int(match[2])
    else:
        folder = next(reference.rpartition("#")[2] for reference in fields.get("ExternalRef", [])
                      if "library_name=" in reference and "#" in reference)
        path = source / folder / "qt_attribution.json"
        index = None
    entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
    entries = entries if isinstance(entries, list) else [entries]
    if index is None:
        version, licence = fields["PackageVersion"][0], fields["PackageLicenseConcluded"][0]
        index = next((index for index, entry in enumerate(entries)
                      if entry.get("Version") == version and entry.get("LicenseId") == licence), 0)
    return path, index, entries[index]


def from_bill_of_materials(packages, relationships):
    """The third-party packages that the shipped modules and plugins depend on, directly or
    through the bundled libraries they link; not those of the build's own interfaces (CMake
    modules the build reads) nor the system's libraries."""
    by_name = {fields["PackageName"][0]: id for id, fields in packages.items()}
    targets = TARGETS + [next(style for style in STYLES if style in by_name)]
    depends = {}
    for subject, kind, object in relationships:
        if kind == "DEPENDS_ON":
            depends.setdefault(subject, []).append(object)
    third_party = ("-qt-3rdparty-sources-", "-qt-bundled-3rdparty-module-")
    found, pending = [], [by_name[target] for target in targets]
    while pending:
        for dependency in depends.get(pending.pop(), []):
            if any(kind in dependency for kind in third_party) and dependency not in found:
                found.append(dependency)
                pending.append(dependency)
    printed = set()
    for id in sorted(found):
        path, index, entry = recorded_entry(packages[id])
        if (path, index) not in printed:
            printed.add((path, index))
            print_attribution(path.parent, entry)
    return len(printed)


def ninja(*arguments):
    return subprocess.run(["ninja", "-C", str(build), "-t", *arguments], check=True,
                          capture_output=True, text=True).stdout.splitlines()


def entry_paths(folder, entry):
    """The files or folders an entry is about: its Files (in its Path, where it has one), else
    its Path."""
    def names(key):
        value = entry.get(key, [])
        return value.split() if isinstance(value, str) else value
    base = [folder / path for path in names("Path")]
    if "Files" in entry:
        return [root / name for root in base or [folder] for name in names("Files")]
    return base


def from_build():
    names = {line.split(":")[0] for line in ninja("targets", "all")}
    targets = TARGETS + [next(style for style in STYLES if style in names)]
    inputs = [line.strip() for line in ninja("inputs", *targets)]
    objects = [path for path in inputs if path.endswith((".obj", ".o"))]
    used = set(inputs)
    for line in ninja("deps", *objects):
        if line.startswith("    "):
            used.add(line.strip())
    files = set()
    for path in used:
        path = (build / path).resolve()
        if path.is_relative_to(source):
            files.add(path)
    count = 0
    for folder, entry in attribution_entries():
        named = [path for path in entry_paths(folder, entry) if path.exists()] or [folder]
        counted = any(path.is_relative_to(name) for path in files for name in named)
        if counted:
            print_attribution(folder, entry)
            count += 1
    return count


print("Code of others in the Qt DLLs and plugins shipped here, as Qt records it.\n")
packages, relationships = spdx_documents()
count = from_bill_of_materials(packages, relationships) if packages else from_build()
if not count:
    sys.exit("qt-third-party-notices.py: no third-party code found")
