#!/usr/bin/env bash
# The anchor of bench_power_curves: R's pnorm over the 100 true means of the longest
# curve (interval 0.1 towards a critical value of 20), with the rows written by sprintf,
# median of 5. A measurement tool only (Debian: r-base-core), never needed to build or run
# the program.
#   bench/power_curves_anchors.sh
set -euo pipefail
Rscript -e 'one <- function() {
    i <- 1:100; p <- pnorm((0.1 * i - 20) / 1)
    rows <- sprintf("%14.4f%12.4f    |%s*", 0.1 * i, p,
                    strrep(" ", pmax(round(50 * p) - 1, 0)))
    length(rows) }
  t <- replicate(5, system.time(for (k in 1:1000) one())["elapsed"])
  cat(sprintf("R pnorm + sprintf, 100 rows: %.3f ms a curve (median of 5)\n", median(t)))'
