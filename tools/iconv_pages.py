"""The upper halves of 8-bit pages as glibc's iconv reads them, written as C++ initialisers: one
`{"name", {...}}` entry a page, 16 characters to a row with a `/* 0x80 */` label. A byte the page
leaves undefined reads as U+FFFD."""
import subprocess


def char_of(byte, page):
    r = subprocess.run(["iconv", "-f", page, "-t", "UTF-32BE"], input=bytes([byte]), capture_output=True)
    if r.returncode != 0 or len(r.stdout) != 4:
        return 0xFFFD
    return int.from_bytes(r.stdout, "big")


def iconv_version():
    return subprocess.run(["iconv", "--version"], capture_output=True, text=True).stdout.splitlines()[0]


def write_pages(out_path, header, pages):
    """`header`: the file's comment lines; `pages`: (name written in the table, name iconv takes)."""
    lines = list(header)
    for name, page in pages:
        lines.append(f'{{"{name}", {{')
        for row in range(0x80, 0x100, 16):
            cells = ", ".join(f"0x{char_of(b, page):04X}" for b in range(row, row + 16))
            lines.append(f"    /* 0x{row:02X} */ {cells},")
        lines.append("}},")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
