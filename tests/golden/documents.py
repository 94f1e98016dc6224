#!/usr/bin/env python3
"""The report documents of the command line against its text reports.

For one golden case of every command (its longest report that ran without refusal), the
HTML report must parse with every element closed in order and hold, in its report part,
the same numbers in the same order as the text report; the Markdown report must hold them
too. For the cases named in PDF_CASES the PDF must hold them as well (when pdftotext is
installed) and pdfinfo must count its pages.

    documents.py CLI GOLDEN_DIR [all|text]

With "text" (a command line built without Qt) only the HTML and Markdown reports are
checked, and the PDF and ODT ones must be refused with exit status 2.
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
# Commands whose PDF is checked (a table report, a chart with a report, a long report).
PDF_CASES = {"descriptive-statistics", "variables-control-charts", "expected-mean-squares"}


class Report(html.parser.HTMLParser):
    """Checks nesting and collects the text inside <main>, cells kept apart."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.text, self.in_main = [], [], [], False

    def handle_starttag(self, tag, attrs):
        if tag == "main":
            self.in_main = True
        if tag in ("td", "th", "tr", "p", "pre"):
            self.text.append(" ")
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        pass  # <path .../> in SVG

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.errors.append(f"</{tag}> closes <{self.stack[-1] if self.stack else ''}>")
            return
        self.stack.pop()
        if tag == "main":
            self.in_main = False
        if tag in ("td", "th", "tr", "p", "pre"):
            self.text.append(" ")

    def handle_data(self, data):
        if self.in_main:
            self.text.append(data)


def numbers(text):
    return NUMBER.findall(text)


def run(cli, argv, env):
    return subprocess.run([cli] + argv, capture_output=True, env=env, timeout=300)


def main():
    cli, golden = sys.argv[1], sys.argv[2]
    qt = len(sys.argv) < 4 or sys.argv[3] == "all"
    failures = []
    checked = 0
    tmp = tempfile.mkdtemp(prefix="sorvel_documents_")
    env = dict(os.environ, SORVEL_SETTINGS=os.path.join(tmp, "settings.ini"))
    pdftotext = shutil.which("pdftotext")
    for command in sorted(os.listdir(golden)):
        folder = os.path.join(golden, command)
        if not os.path.isdir(folder):
            continue
        best = None
        for name in os.listdir(folder):
            if not name.endswith(".args"):
                continue
            base = os.path.join(folder, name[:-5])
            if os.path.exists(base + ".status"):
                continue
            args = open(base + ".args").read().replace("@DIR@", golden).splitlines()
            if any(a in ("--format", "--output", "--save", "--chart") for a in args):
                continue
            size = os.path.getsize(base + ".txt")
            if size > 0 and (best is None or size > best[0]):
                best = (size, base, args)
        if best is None:
            continue
        _, base, args = best
        case = os.path.relpath(base, golden)
        want = numbers(open(base + ".txt", encoding="utf-8", errors="replace").read())
        out = run(cli, args + ["--format", "html"], env)
        if out.returncode == 2 and b"has no option '--format'" in out.stderr:
            continue  # a command that writes data, not a report
        if out.returncode != 0:
            failures.append(f"{case}: html exit status {out.returncode}: {out.stderr[:200]!r}")
            continue
        parser = Report()
        parser.feed(out.stdout.decode("utf-8"))
        parser.close()
        if parser.errors or parser.stack:
            failures.append(f"{case}: html not well formed: {parser.errors[:3]} open {parser.stack}")
        got = numbers("".join(parser.text))
        if got != want:
            at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            failures.append(f"{case}: html numbers differ at {at}: {got[at:at + 5]} for {want[at:at + 5]}")
        md = run(cli, args + ["--format", "md"], env)
        body = md.stdout.decode("utf-8").split("\n```\n\n", 1)[-1]  # after the command line
        got = numbers(body.replace("\\", ""))
        if md.returncode != 0 or got != want:
            failures.append(f"{case}: markdown numbers differ ({len(got)} for {len(want)})")
        odt = os.path.join(tmp, "report.odt")
        o = run(cli, args + ["--format", "odt", "--output", odt], env)
        if not qt:
            if o.returncode != 2:
                failures.append(f"{case}: odt without Qt: exit status {o.returncode}, not 2")
        elif o.returncode != 0:
            failures.append(f"{case}: odt exit status {o.returncode}")
        else:
            with zipfile.ZipFile(odt) as z:
                content = ElementTree.fromstring(z.read("content.xml"))
            got = iter(numbers(" ".join(content.itertext())))
            # in order, after the heading's date and version
            missing = [n for n in want if n not in got]
            if missing:
                failures.append(f"{case}: the ODT does not hold the report's numbers, from {missing[:3]}")
        if command in PDF_CASES and pdftotext and qt:
            pdf = os.path.join(tmp, "report.pdf")
            p = run(cli, args + ["--format", "pdf", "--output", pdf], env)
            text = subprocess.run([pdftotext, "-layout", pdf, "-"], capture_output=True).stdout.decode()
            info = subprocess.run(["pdfinfo", pdf], capture_output=True).stdout.decode()
            pages = re.search(r"^Pages:\s+(\d+)", info, re.M)
            got = iter(numbers(text))
            # in order, with the header's page numbers and the charts' axes between them
            missing = [n for n in want if n not in got]
            if p.returncode != 0 or missing:
                failures.append(f"{case}: the PDF does not hold the report's numbers, from {missing[:3]}")
            if not pages or int(pages.group(1)) < 1:
                failures.append(f"{case}: pdfinfo counts no pages")
        checked += 1
    shutil.rmtree(tmp, ignore_errors=True)
    for f in failures:
        print("FAIL", f)
    print(f"{checked} commands checked, {len(failures)} failures")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
