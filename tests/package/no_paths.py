"""Exits 1 when a binary holds one of the given folders, as bytes or as UTF-16 (Qt's string literals)."""
import sys

data = open(sys.argv[1], "rb").read()
found = [d for d in sys.argv[2:]
         if d and (d.encode() in data or d.encode("utf-16-le") in data)]
for d in found:
    print(f"{sys.argv[1]} holds {d}")
sys.exit(1 if found else 0)
