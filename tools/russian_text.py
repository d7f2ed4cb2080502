#!/usr/bin/env python3
"""Plain Russian text out of Debian's documentation files, in Windows-1251.

Usage: russian_text.py IN OUT   (IN: .html, .txt, .gz of either, a man page, a hunspell .dic)
Characters that Windows-1251 lacks are dropped; mark-up and roff requests go; a dictionary gives its
words (without their affix flags), one a line.
"""
import gzip
import html.parser
import re
import sys


class _HtmlText(html.parser.HTMLParser):
    BLOCKS = {"p", "div", "br", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "dt", "dd", "table"}

    def __init__(self):
        super().__init__()
        self.parts = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skip += 1
        if tag in self.BLOCKS:
            self.parts.append("\n")

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.skip:
            self.skip -= 1
        if tag in self.BLOCKS:
            self.parts.append("\n")

    def handle_data(self, data):
        if not self.skip:
            self.parts.append(data)


def _from_html(text):
    p = _HtmlText()
    p.feed(text)
    return "".join(p.parts)


_ROFF_ESCAPES = [
    (re.compile(r"\\f(\(..|\[[^]]*\]|.)"), ""),
    (re.compile(r"\\\(em|\\\[em\]"), "—"),
    (re.compile(r"\\\(en|\\\[en\]"), "–"),
    (re.compile(r"\\\(aq|\\\[aq\]"), "'"),
    (re.compile(r"\\\(lq|\\\(rq|\\\[lq\]|\\\[rq\]"), '"'),
    (re.compile(r"\\\(Fo|\\\[Fo\]"), "«"),
    (re.compile(r"\\\(Fc|\\\[Fc\]"), "»"),
    (re.compile(r"\\\*\(..|\\\*\[[^]]*\]|\\\*."), ""),
    (re.compile(r"\\\(..|\\\[[^]]*\]"), ""),
    (re.compile(r"\\s[-+]?\d"), ""),
    (re.compile(r"\\-"), "-"),
    (re.compile(r"\\[&|^%:,/]"), ""),
    (re.compile(r"\\e"), "\\\\"),
    (re.compile(r"\\ "), " "),
]


def _from_roff(text):
    out = []
    for line in text.splitlines():
        if line.startswith((".\\\"", "'\\\"", '.\\"')):
            continue
        if line.startswith((".", "'")):
            m = re.match(r"[.'](B|I|BI|BR|IB|IR|RB|RI|SH|SS|TP|IP|SM)\s+(.*)", line)
            if not m:
                continue
            line = m.group(2).replace('"', "")
        for pattern, repl in _ROFF_ESCAPES:
            line = pattern.sub(repl, line)
        out.append(line)
    return "\n".join(out)


def extract(path):
    raw = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    text = raw.decode("utf-8", errors="ignore")
    name = path[:-3] if path.endswith(".gz") else path
    if name.endswith((".html", ".htm")):
        return _from_html(text)
    if re.search(r"/man\d/", path):
        return _from_roff(text)
    if name.endswith(".dic"):
        return "\n".join(line.split("/")[0].strip() for line in text.splitlines()[1:]) + "\n"
    return text


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    text = extract(sys.argv[1])
    open(sys.argv[2], "wb").write(text.encode("cp1251", errors="ignore"))


if __name__ == "__main__":
    main()
