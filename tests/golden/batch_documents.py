#!/usr/bin/env python3
"""sorvelstats-cli batch against the separate runs of its lines.

A list of two analyses, a refused line and a comment, in a folder of its own (data files
relative to it), is run as a batch in every format. Each document must hold every line's
report numbers in order as that line's own run prints them, and the refused line's
message; the batch must exit with the refused line's status (1). The HTML must parse with
every element closed in order, a section per line; the PDF (pdftotext, pdfinfo: when
poppler-utils is installed) and the ODT must hold the numbers and the message.

    batch_documents.py CLI SOURCE_DIR [all|text]
"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from xml.etree import ElementTree

NUMBER = re.compile(r"-?\d[\d,]*(?:\.\d+)?(?:[eE][-+]?\d+)?")
VOID = {"meta", "br", "hr", "img", "col", "input", "link"}
LINES = [
    ["descriptive-statistics", "process.sorvel", "--columns", "diameter,2", "--decimals", "3"],
    ["descriptive-statistics", "process.sorvel", "--decimals", "12"],
    ["variables-control-charts", "process.sorvel", "--chart-variables", "Diameter",
     "--sample-variable", "Subgroup"],
]
REFUSAL = "Decimals must be from 0 to 9!"


class Sections(html.parser.HTMLParser):
    """Checks nesting; collects each section's report text (inside div.report)."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.reports, self.all = [], [], [], []
        self.depth = None

    def handle_starttag(self, tag, attrs):
        if tag == "section":
            self.reports.append([])
        if tag == "div" and ("class", "report") in attrs:
            self.depth = len(self.stack)
        if tag in ("td", "th", "tr", "p", "pre") and self.reports:
            self.reports[-1].append(" ")
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        pass

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.errors.append(f"</{tag}> closes <{self.stack[-1] if self.stack else ''}>")
            return
        self.stack.pop()
        if self.depth is not None and len(self.stack) == self.depth:
            self.depth = None
        if tag in ("td", "th", "tr", "p", "pre") and self.reports:
            self.reports[-1].append(" ")

    def handle_data(self, data):
        self.all.append(data)
        if self.depth is not None:
            self.reports[-1].append(data)


def numbers(text):
    return NUMBER.findall(text)


def in_order(want, text):
    got = iter(numbers(text))
    return [n for n in want if n not in got]


def main():
    cli, source = sys.argv[1], sys.argv[2]
    qt = len(sys.argv) < 4 or sys.argv[3] == "all"
    tmp = tempfile.mkdtemp(prefix="sorvel_batch_")
    env = dict(os.environ, SORVEL_SETTINGS=os.path.join(tmp, "settings.ini"))
    shutil.copy(os.path.join(source, "examples", "process.sorvel"), tmp)
    listing = os.path.join(tmp, "month.batch")
    with open(listing, "w") as f:
        f.write("# the monthly report\n")
        for line in LINES:
            f.write(" ".join(line) + "\n\n")
    failures = []

    def run(argv, cwd=None):
        return subprocess.run([cli] + argv, capture_output=True, env=env, timeout=300, cwd=cwd)

    single = [run(line, cwd=tmp) for line in LINES]
    if [s.returncode for s in single] != [0, 1, 0] or single[1].stderr.decode().strip() != REFUSAL:
        failures.append(f"the single runs: {[s.returncode for s in single]}")
    want = [numbers(s.stdout.decode()) for s in single]

    text = run(["batch", listing])
    out = text.stdout.decode()
    if text.returncode != 1:
        failures.append(f"text: exit status {text.returncode}, not 1")
    at = [out.find(single[0].stdout.decode()), out.find("Error: " + REFUSAL),
          out.find(single[2].stdout.decode())]
    if -1 in at or at != sorted(at):
        failures.append(f"text: the reports and the refusal are not there in order: {at}")

    h = run(["batch", listing, "--format", "html"])
    parser = Sections()
    parser.feed(h.stdout.decode("utf-8"))
    parser.close()
    if h.returncode != 1:
        failures.append(f"html: exit status {h.returncode}, not 1")
    if parser.errors or parser.stack:
        failures.append(f"html not well formed: {parser.errors[:3]} open {parser.stack}")
    if len(parser.reports) != 3:
        failures.append(f"html: {len(parser.reports)} sections, not 3")
    else:
        for i in (0, 2):
            got = numbers("".join(parser.reports[i]))
            if got != want[i]:
                failures.append(f"html: line {i + 1}'s numbers differ: {got[:6]} for {want[i][:6]}")
        if REFUSAL not in "".join(parser.all):
            failures.append("html: the refusal is missing")
    if qt and h.stdout.count(b"<svg") != 1:
        failures.append("html: the control chart's SVG is missing")

    md = run(["batch", listing, "--format", "md"]).stdout.decode()
    parts = re.split(r"^## \d+\. ", md, flags=re.M)[1:]
    if len(parts) != 3:
        failures.append(f"markdown: {len(parts)} entries, not 3")
    else:
        for i in (0, 2):
            body = parts[i].split("\n```\n\n", 1)[-1].replace("\\", "")
            if numbers(body) != want[i]:
                failures.append(f"markdown: line {i + 1}'s numbers differ")
        if REFUSAL not in parts[1]:
            failures.append("markdown: the refusal is missing")

    if qt:
        pdf, odt = os.path.join(tmp, "month.pdf"), os.path.join(tmp, "month.odt")
        for path in (pdf, odt):
            r = run(["batch", listing, "--format", path[-3:], "--output", path])
            if r.returncode != 1 or not os.path.exists(path):
                failures.append(f"{path[-3:]}: exit status {r.returncode}, not 1 with the file")
        with zipfile.ZipFile(odt) as z:
            content = " ".join(ElementTree.fromstring(z.read("content.xml")).itertext())
        missing = in_order(want[0] + want[2], content)
        if missing or REFUSAL not in content:
            failures.append(f"odt: the numbers or the refusal are missing, from {missing[:3]}")
        if shutil.which("pdftotext"):
            pages_text = subprocess.run(["pdftotext", "-layout", pdf, "-"],
                                        capture_output=True).stdout.decode()
            missing = in_order(want[0] + want[2], pages_text)
            if missing or REFUSAL not in pages_text:
                failures.append(f"pdf: the numbers or the refusal are missing, from {missing[:3]}")
            info = subprocess.run(["pdfinfo", pdf], capture_output=True).stdout.decode()
            pages = re.search(r"^Pages:\s+(\d+)", info, re.M)
            # each line starts a page; the control chart's report is longer than one
            if not pages or int(pages.group(1)) < 3:
                failures.append(f"pdf: pdfinfo counts {pages.group(1) if pages else 'no'} pages")
            if "Page 1 of" not in pages_text:
                failures.append("pdf: no page numbers in the header")
        else:
            print("pdftotext not installed (poppler-utils): the PDF's text is not checked")
    else:
        r = run(["batch", listing, "--format", "pdf", "--output", os.path.join(tmp, "x.pdf")])
        if r.returncode != 2:
            failures.append(f"pdf without Qt: exit status {r.returncode}, not 2")

    shutil.rmtree(tmp, ignore_errors=True)
    for f in failures:
        print("FAIL", f)
    print(f"batch documents: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
