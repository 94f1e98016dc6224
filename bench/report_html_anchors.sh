#!/usr/bin/env bash
# The anchor of bench_report_html: R 4.2 writing the largest golden report (Expected Mean
# Squares, nine factors) as an HTML page: the text escaped (& < >) and kept in a <pre>
# block, into a temporary file, median of 5. A measurement tool only (Debian: r-base-core),
# never needed to build or run the program.
#   bench/report_html_anchors.sh
set -euo pipefail
cd "$(dirname "$0")/.."
Rscript -e '
lines <- readLines("tests/golden/expected-mean-squares/nine-factors.txt", warn = FALSE)
out <- tempfile(fileext = ".html")
page <- function() {
  esc <- gsub(">", "&gt;", gsub("<", "&lt;", gsub("&", "&amp;", lines, fixed = TRUE), fixed = TRUE), fixed = TRUE)
  writeLines(c("<!DOCTYPE html>", "<html><head><meta charset=\"utf-8\"><title>EMS</title></head><body><pre>",
               esc, "</pre></body></html>"), out)
}
t <- replicate(5, system.time(page())["elapsed"])
cat(sprintf("R HTML page of the nine-factor report (%d lines): %.1f ms (median of 5)\n",
            length(lines), 1000 * median(t)))'
