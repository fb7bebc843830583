#!/usr/bin/env python3
"""Checks the application manifest of one PE file: exactly one resource of
type 24, at the expected id, whose XML names Windows Vista to 11, asks for
the expected execution level (asInvoker: no elevation; requireAdministrator;
either one ends file and registry virtualization), depends on Common
Controls 6 and declares DPI awareness exactly when asked.

Usage: check-manifest.py <windres> <file> <id> <dpi-aware|dpi-unaware> <asInvoker|requireAdministrator>
Prints what differs; exit code 1 when anything does."""
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPAT = "urn:schemas-microsoft-com:compatibility.v1"
WINDOWS_SETTINGS = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"


def name_or_id(data, at):
    """A .res type or name field: 0xFFFF and a number, or a 0-terminated UTF-16 string."""
    (first,) = struct.unpack_from("<H", data, at)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def resources(res):
    """(type, name, bytes) of every entry of a .res file."""
    at = 0
    while at + 8 <= len(res):
        size, header = struct.unpack_from("<II", res, at)
        rtype, pos = name_or_id(res, at + 8)
        name, pos = name_or_id(res, pos)
        data_at = at + header
        if size:
            yield rtype, name, res[data_at:data_at + size]
        at = (data_at + size + 3) & ~3


def manifests(windres, path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "all.res")
        # windres refuses a file without any resources: then there is no manifest either.
        if subprocess.run([windres, "-i", path, "-O", "res", "-o", out], capture_output=True).returncode != 0:
            return []
        with open(out, "rb") as f:
            res = f.read()
    return [(name, data) for rtype, name, data in resources(res) if rtype == 24]


def problems(found, want_id, want_dpi, want_level):
    if len(found) != 1:
        return [f"{len(found)} manifests, want 1"]
    name, data = found[0]
    out = []
    if name != want_id:
        out.append(f"manifest at id {name}, want {want_id}")
    root = ET.fromstring(data)
    if root.tag != f"{{{ASM_V1}}}assembly":
        return out + [f"root element {root.tag}"]
    os_ids = {e.get("Id") for e in root.iter(f"{{{COMPAT}}}supportedOS")}
    if os_ids != SUPPORTED_OS:
        out.append(f"supportedOS {sorted(os_ids)}")
    levels = [(e.get("level"), e.get("uiAccess")) for e in root.iter(f"{{{ASM_V3}}}requestedExecutionLevel")]
    if levels != [(want_level, "false")]:
        out.append(f"requestedExecutionLevel {levels}, want {want_level}")
    controls = [e for e in root.iter(f"{{{ASM_V1}}}assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if len(controls) != 1 or controls[0].get("version") != "6.0.0.0" \
            or controls[0].get("publicKeyToken") != "6595b64144ccf1df" or controls[0].get("type") != "win32":
        out.append("no dependency on Common Controls 6.0.0.0")
    dpi = [e.text for e in root.iter(f"{{{WINDOWS_SETTINGS}}}dpiAware")]
    if want_dpi == "dpi-aware" and dpi != ["true"]:
        out.append(f"dpiAware {dpi}, want true")
    if want_dpi == "dpi-unaware" and dpi:
        out.append(f"dpiAware {dpi}, want none")
    return out


def main():
    windres, path, want_id, want_dpi, want_level = sys.argv[1:6]
    if want_level not in ("asInvoker", "requireAdministrator"):
        print(f"unknown execution level {want_level}")
        return 1
    found = problems(manifests(windres, path), int(want_id), want_dpi, want_level)
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
